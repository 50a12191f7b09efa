#pragma once
// Registering the thirteen global hotkeys with the system, each under the identifier of its own
// global atom.
#include <windows.h>

#include <array>
#include <optional>
#include <string>

#include "core/app/hotkeys.h"

namespace cv::app {

class HotkeyRegistry {
 public:
  ~HotkeyRegistry() { UnregisterAll(); }

  // Unregisters everything, then registers every hotkey with a key, in the fixed order. Returns the
  // conflict message (empty when every hotkey could be registered).
  std::wstring RegisterAll(HWND owner, const HotkeyBindings& bindings);
  void UnregisterAll();

  // The binding of hotkey `number` when it is registered.
  std::optional<HotkeyBinding> Registered(int number) const;

 private:
  HWND owner_ = nullptr;
  std::array<int, kHotkeyCount> ids_{};  // 0: not registered
  HotkeyBindings bindings_{};
};

}  // namespace cv::app
