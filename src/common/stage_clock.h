#pragma once
// Stage times of the capture path, for the capture benchmark: when the environment variable
// CORVANE_STAGE_LOG names a file, each stage appends a line "stage microseconds-since-1970" (the
// wall clock, which the benchmark's script shares); without it a stage costs one branch.
namespace cv::win {

void NoteStage(const char* stage);

}  // namespace cv::win
