/*
 * Copies the text into movable global memory with a terminating null. It then tries up to ten
 * times, 20 ms apart, to open the clipboard and hand the memory over as CF_UNICODETEXT.
 */
#include "common/clipboard_text.h"

#include <cstring>

namespace cv::win {

bool SetClipboardText(HWND owner, std::wstring_view text) {
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  if (!memory) return false;
  auto* chars = static_cast<wchar_t*>(GlobalLock(memory));
  if (!chars) {
    GlobalFree(memory);
    return false;
  }
  std::memcpy(chars, text.data(), text.size() * sizeof(wchar_t));
  chars[text.size()] = L'\0';
  GlobalUnlock(memory);
  // Another program may hold the clipboard for a moment.
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) {
      EmptyClipboard();
      const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
      CloseClipboard();
      // After SetClipboardData succeeds, the system owns the memory; it is freed here only on
      // failure.
      if (!set) GlobalFree(memory);
      return set;
    }
    Sleep(20);
  }
  GlobalFree(memory);
  return false;
}

}  // namespace cv::win
