#pragma once
// A plain log of what a sibling program was started with and which words it received, written only
// when the environment variable CORVANE_PEER_LOG names a file. The tests read it; users never see it.
#include <string>
#include <string_view>

namespace cv::win {

void PeerLog(std::wstring_view line);

}  // namespace cv::win
