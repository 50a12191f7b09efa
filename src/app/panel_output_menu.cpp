// The output menu of the capture panel (the drop-down of the output button, and the tray's output
// submenu): where captures go, and the capture options.
#include <windows.h>

#include "app/capture_panel.h"
#include "common/app_state.h"
#include "common/message_box.h"
#include "common/shell_facts.h"
#include "common/text.h"
#include "core/output/destinations.h"
#include "core/output/file_naming.h"
#include "editor/caption_options_dialog.h"
#include "editor/edge_effects_dialog.h"
#include "common/ui_text.h"

namespace cv::app {

namespace {
// Destination ids are 400 plus the code and delay ids are 420 plus the seconds, so a 5-second
// delay is id 425. These ranges stay clear of each other and of 440–444 only while
// kDestinationCount is at most 20 and kMaxDelaySeconds is below 20.
constexpr int kDestinationBase = 400;  // + destination code
constexpr int kDelayBase = 420;        // + seconds
constexpr int kIncludeMouse = 440;
constexpr int kCopyToClipboard = 441;
constexpr int kCaption = 442;
constexpr int kEffects = 443;
constexpr int kPreview = 444;
}  // namespace

// Everything is built from ComputeOutputMenuState. The tray and the toolbar get different
// destination captions. The draw destination, clipboard and preview items appear only when the
// state says so.
HMENU TMainPanel::MakeOutputMenu(bool for_tray) {
  const OutputMenuState state = ComputeOutputMenuState(settings_.program);
  HMENU menu = CreatePopupMenu();
  // Headings are grayed items with id 0, so they can never be chosen.
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, win::UiText(TextId::kDestinationsHeading));
  for (const DestinationInfo& d : Destinations()) {
    if (d.code == Destination::kDraw && !state.drawItemVisible) continue;
    const int code = static_cast<int>(d.code);
    const std::wstring caption = win::ToWide(for_tray ? d.trayCaption : d.toolbarCaption);
    AppendMenuW(menu, MF_STRING | (d.code == state.destination ? MF_CHECKED : 0), kDestinationBase + code,
                caption.c_str());
  }
  AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(menu, MF_STRING | MF_GRAYED, 0, win::UiText(TextId::kOptionsHeading));
  HMENU delay = CreatePopupMenu();
  // Offers delays from 0 through kMaxDelaySeconds inclusive, with the current one checked.
  for (int seconds = 0; seconds <= kMaxDelaySeconds; ++seconds) {
    AppendMenuW(delay, MF_STRING | (seconds == state.delaySeconds ? MF_CHECKED : 0), kDelayBase + seconds,
                win::ToWide(DelayItemCaption(seconds)).c_str());
  }
  // With MF_POPUP, the submenu handle goes in the id argument.
  AppendMenuW(menu, MF_POPUP | (state.delaySubmenuChecked ? MF_CHECKED : 0), reinterpret_cast<UINT_PTR>(delay),
              win::ToWide(state.delaySubmenuCaption).c_str());
  AppendMenuW(menu, MF_STRING | (state.includeMouseChecked ? MF_CHECKED : 0), kIncludeMouse,
              win::UiText(TextId::kIncludeMouseCaption));
  if (state.copyToClipboardVisible) {
    AppendMenuW(menu, MF_STRING | (state.copyToClipboardChecked ? MF_CHECKED : 0), kCopyToClipboard,
                win::UiText(TextId::kCopyToClipboardCaption));
  }
  AppendMenuW(menu, MF_STRING | (state.captionChecked ? MF_CHECKED : 0), kCaption,
              win::UiText(TextId::kCaptionMenuCaption));
  AppendMenuW(menu, MF_STRING | (state.effectsChecked ? MF_CHECKED : 0), kEffects,
              win::UiText(TextId::kEffectsMenuCaption));
  if (state.previewVisible) {
    AppendMenuW(menu, MF_STRING | (state.previewChecked ? MF_CHECKED : 0), kPreview,
                win::UiText(TextId::kPreviewInEditorCaption));
  }
  return menu;
}

// Returns true for every id these menus own, even ones that end without a change.
bool TMainPanel::HandleOutputMenuChoice(UINT id) {
  auto& s = settings_.program;
  if (id >= kDestinationBase && id < kDestinationBase + kDestinationCount) {
    ChooseDestination(static_cast<int>(id) - kDestinationBase);
    return true;
  }
  // The upper bound is inclusive, matching the delay items built above.
  if (id >= kDelayBase && id <= kDelayBase + kMaxDelaySeconds) {
    s.Set(prog::DelayBeforeCapture, static_cast<int32_t>(id) - kDelayBase);
    return true;
  }
  switch (id) {
    case kIncludeMouse:
      // Each toggle flips the stored flag; nothing is saved here.
      s.Set(prog::DisplayMouseCursor, !s.Get(prog::DisplayMouseCursor));
      return true;
    case kCopyToClipboard:
      s.Set(prog::AutoCopyToClipboard, !s.Get(prog::AutoCopyToClipboard));
      return true;
    case kPreview:
      s.Set(prog::PreviewInEditor, !s.Get(prog::PreviewInEditor));
      return true;
    case kCaption: {
      editor::CaptionOptionsDialog dialog(settings_, editor::CaptionOptionsDialog::Mode::kSettings);
      // Settings are saved only when the dialog was confirmed and the ready flag is set.
      if (dialog.ShowModal(hwnd()) && win::Flags().ready) SaveSettings();
      return true;
    }
    case kEffects: {
      editor::EdgeEffectsDialog dialog(settings_, editor::EdgeEffectsDialog::Mode::kSettings);
      if (dialog.ShowModal(hwnd()) && win::Flags().ready) SaveSettings();
      return true;
    }
    default:
      return false;
  }
}

// Expands the macros in the auto-save folder setting and creates that folder path. If this fails,
// the user is told and the settings open. The result is whatever the second check gives.
bool TMainPanel::AutoSaveFolderUsable() {
  auto usable = [this] {
    const std::u16string folder = ExpandFolderMacros(settings_.program.Get(prog::AutoOutputFolder),
                                                     win::CurrentKnownFolders(), win::CurrentUserIdentity());
    return !folder.empty() && win::MakeFolderPath(win::ToWide(folder));
  };
  if (usable()) return true;
  win::ShowMessage(hwnd(),
                   win::UiText(TextId::kAutoSaveFolderMissing),
                   win::MessageIcon::kInformation);
  // The settings open at the auto-save tab; the folder is checked again afterwards.
  ShowSettingsDialog(SettingsOpening::kAutoSave, false);
  return usable();
}

// Unknown codes are ignored. A destination that needs an auto-save folder or an FTP server is
// taken only once that holds, possibly after the user fixed it in the settings.
void TMainPanel::ChooseDestination(int code) {
  const auto destination = DestinationFromCode(code);
  if (!destination) return;
  switch (PreconditionOf(*destination)) {
    case DestinationPrecondition::kAutoSaveFolder:
      if (!AutoSaveFolderUsable()) return;
      break;
    case DestinationPrecondition::kFtpServer:
      if (!HasFtpServer(settings_.program)) {
        win::ShowMessage(hwnd(), win::UiText(TextId::kFtpServerMissingMessage), win::MessageIcon::kInformation);
        ShowSettingsDialog(SettingsOpening::kFtp, false);
        // If there is still no server after the settings closed, the destination stays unchanged.
        if (!HasFtpServer(settings_.program)) return;
      }
      break;
    case DestinationPrecondition::kNone:
      break;
  }
  settings_.program.Set(prog::CaptureDestination, code);
  ShowDestination();
  if (win::Flags().ready) SaveSettings();
}

// Every output button gets the image and tooltip for the destination RefreshDestination returns.
void TMainPanel::ShowDestination() {
  const Destination d = RefreshDestination(settings_.program);
  for (auto& b : buttons_) {
    if (b->command_id() != kCmdOutput) continue;
    b->SetImage(DestinationImage(d));
    b->SetTooltip(tooltip_, win::ToWide(OutputButtonHint(d)));
  }
}

void TMainPanel::ShowOutputMenu() {
  HMENU menu = MakeOutputMenu(false);
  const UINT chosen = TrackToolbarMenu(menu, PanelItem::kOutput);
  // A chosen id of 0 means the menu was dismissed.
  if (chosen) HandleOutputMenuChoice(chosen);
}

}  // namespace cv::app
