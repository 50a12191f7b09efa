// The capture panel's skins: four fixed looks and one built on a colour the user picks.
#include <windows.h>
#include <commdlg.h>

#include "app/capture_panel.h"
#include "common/os_version.h"
#include "common/text.h"
#include "core/app/custom_colours.h"
#include "common/ui_text.h"

namespace cv::app {

// look_ is rebuilt even before the window exists; painting is invalidated only once there is a
// window, with the panel erased and its buttons repainted without erasing.
void TMainPanel::ApplySkin() {
  const auto& s = settings_.program;
  look_ = win::LookForSkin(s.Get(prog::SkinNO), static_cast<COLORREF>(s.Get(prog::SkinCutomColor)));
  if (!hwnd()) return;
  InvalidateRect(hwnd(), nullptr, TRUE);
  for (auto& b : buttons_) InvalidateRect(b->hwnd(), nullptr, FALSE);
  InvalidateRect(minimize_button_.hwnd(), nullptr, FALSE);
  InvalidateRect(close_button_.hwnd(), nullptr, FALSE);
}

HMENU TMainPanel::MakeSkinMenu() const {
  HMENU menu = CreatePopupMenu();
  const int current = settings_.program.Get(prog::SkinNO);
  // Windows NT 4 and the 9x family only get the looks that draw well there.
  const bool old_system = win::OsGeneration() >= 0 && win::OsGeneration() <= 4;
  const wchar_t* captions[] = {win::UiText(TextId::kSkinClassic), win::UiText(TextId::kSkinBlue), win::UiText(TextId::kSkinSilver), win::UiText(TextId::kSkinYellow), win::UiText(TextId::kSkinCustom)};
  for (int i = 0; i < 5; ++i) {
    const int skin = i + 1;
    // Skins 2, 4 and 5 are skipped there; command ids stay kCmdSkin1 + i, so a skipped skin leaves
    // a gap rather than shifting the others.
    if (old_system && (skin == 2 || skin == 4 || skin == 5)) continue;
    // Skin numbers run 1..5 while i runs 0..4; the current skin's item is checked.
    AppendMenuW(menu, MF_STRING | (skin == current ? MF_CHECKED : 0), kCmdSkin1 + i, captions[i]);
  }
  return menu;
}

void TMainPanel::ChooseCustomSkin() {
  auto& s = settings_.program;
  // The colour dialog's 16 custom colours come from and go back to the CustomeColors setting,
  // which PickColour in the settings dialog shares.
  CustomColours custom = ParseCustomColours(s.Get(prog::CustomeColors));
  COLORREF colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = custom[static_cast<size_t>(i)];
  CHOOSECOLORW cc{};
  cc.lStructSize = sizeof(cc);
  cc.hwndOwner = hwnd();
  // Only the low 24 bits are passed as the starting colour that CC_RGBINIT selects.
  cc.rgbResult = static_cast<COLORREF>(s.Get(prog::SkinCutomColor)) & 0xFFFFFF;
  cc.lpCustColors = colours;
  cc.Flags = CC_FULLOPEN | CC_ANYCOLOR | CC_RGBINIT;
  const bool chosen = ChooseColorW(&cc) != FALSE;
  // The custom colours are kept whatever the answer.
  for (int i = 0; i < 16; ++i) custom[static_cast<size_t>(i)] = colours[i] & 0xFFFFFF;
  s.Set(prog::CustomeColors, FormatCustomColours(custom));
  if (!chosen) return;
  s.Set(prog::SkinCutomColor, static_cast<int32_t>(cc.rgbResult & 0xFFFFFF));
  // A chosen colour also switches to skin 5, the custom one.
  s.Set(prog::SkinNO, 5);
  ApplySkin();
  SaveSettings();
}

}  // namespace cv::app
