#pragma once
// Window handles handed to another process as numbers (command lines, exchange files).
// A window handle has 32 significant bits in every Windows process; when one crosses between a
// 32-bit and a 64-bit process the system sign-extends it, and so do we. Carrying the full
// pointer-sized value is not possible in the 32-bit command-line format the siblings share.
#include <windows.h>

#include <cstdint>

namespace cv::win {

inline uint32_t HandleToWire(HWND window) {
  return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(window));
}

inline HWND HandleFromWire(uint32_t value) {
  return reinterpret_cast<HWND>(static_cast<intptr_t>(static_cast<int32_t>(value)));
}

}  // namespace cv::win
