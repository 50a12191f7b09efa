#pragma once
// The Windows generation code used for version decisions everywhere: -1 unknown, 0 Windows 95,
// 1 Windows 98, 2 Windows 98 SE, 3 Windows ME, 4 NT 4 or older, 5 Windows 2000, 6 XP or Server 2003,
// 7 Vista or later. Worked out once.
namespace cv::win {

int OsGeneration();

}  // namespace cv::win
