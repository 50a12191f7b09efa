/*
 * One function-local AppFlags, created on the first call and shared by every caller.
 */
#include "common/app_state.h"

namespace cv::win {

AppFlags& Flags() {
  static AppFlags flags;
  return flags;
}

}  // namespace cv::win
