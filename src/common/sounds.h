#pragma once
// The program's wave resources ("ClickX", "WavBee", "WavBi", "RecordResumeX", "RecordPauseX2").
namespace cv::win {

// Plays only when the system reports a wave output device. With `wait` the call returns when the
// sound has finished.
void PlayWaveResource(const wchar_t* name, bool wait);

}  // namespace cv::win
