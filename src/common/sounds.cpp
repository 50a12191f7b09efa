/*
 * Plays one of the program's own wave resources with PlaySoundW, and skips the call when no wave
 * output device is present.
 */
#include "common/sounds.h"

#include <windows.h>
#include <mmsystem.h>

namespace cv::win {

void PlayWaveResource(const wchar_t* name, bool wait) {
  if (waveOutGetNumDevs() == 0) return;
  PlaySoundW(name, GetModuleHandleW(nullptr), SND_RESOURCE | SND_NODEFAULT | (wait ? SND_SYNC : SND_ASYNC));
}

}  // namespace cv::win
