/*
 * Registers the global hotkeys on an owner window, each under an id derived from a global atom. It
 * records each hotkey's id so UnregisterAll can unregister it and delete its atom. Registered
 * reports only hotkeys whose id is nonzero.
 */
#include "app/hotkeys.h"

#include "common/text.h"

namespace cv::app {

std::wstring HotkeyRegistry::RegisterAll(HWND owner, const HotkeyBindings& bindings) {
  UnregisterAll();
  owner_ = owner;
  bindings_ = bindings;
  std::u16string conflicts;
  for (int n : HotkeyRegistrationOrder()) {
    const HotkeyBinding& b = bindings[static_cast<size_t>(n - 1)];
    if (b.code <= 0) continue;
    const std::u16string atom_name(Hotkey(n).atom);
    const ATOM atom = GlobalAddAtomW(win::W(atom_name.c_str()));
    // String atoms start at 0xC000, so atom 0xC012 gives id 18. A failed GlobalAddAtomW returns 0,
    // which gives a negative id, and that hotkey is skipped.
    const int id = static_cast<int>(atom) - 0xC000;
    if (id <= 0) continue;
    if (RegisterHotKey(owner, id, static_cast<UINT>(b.mask), static_cast<UINT>(b.code))) {
      ids_[static_cast<size_t>(n - 1)] = id;
    } else {
      UnregisterHotKey(owner, id);
      GlobalDeleteAtom(atom);
      conflicts += HotkeyConflictLine(b, Hotkey(n).caption);
    }
  }
  return conflicts.empty() ? std::wstring() : win::ToWide(HotkeyConflictMessage(conflicts));
}

void HotkeyRegistry::UnregisterAll() {
  // Every slot ends at 0, so a second call does nothing.
  for (int& id : ids_) {
    if (id > 0) {
      UnregisterHotKey(owner_, id);
      GlobalDeleteAtom(static_cast<ATOM>(id + 0xC000));
    }
    id = 0;
  }
}

std::optional<HotkeyBinding> HotkeyRegistry::Registered(int number) const {
  if (number < 1 || number > kHotkeyCount || ids_[static_cast<size_t>(number - 1)] == 0) return std::nullopt;
  return bindings_[static_cast<size_t>(number - 1)];
}

}  // namespace cv::app
