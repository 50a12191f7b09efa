// Handing the image to the Office applications: the send commands, the Office drop-down button
// whose target is remembered in MSOffice, and the done buttons of their finish modes.
#include "common/text.h"
#include "editor/editor_window.h"
#include "editor/editor_page.h"
#include "output/dispatch.h"
#include "output/office_automation.h"
#include "common/ui_text.h"

namespace cv::editor {

namespace {

struct OfficeTargetFace {
  SendToTarget target;
  const wchar_t* caption;
  int image;
};

// In the order of the MSOffice numbers.
constexpr OfficeTargetFace kOfficeTargets[] = {
    {SendToTarget::kWord, L"Word", kImgWord},
    {SendToTarget::kPowerPoint, L"PowerPoint", kImgPowerPoint},
    {SendToTarget::kFtp, win::UiText(TextId::kSendToFtp), kImgFtp},
    {SendToTarget::kExcel, L"Excel", kImgExcel},
};

constexpr int kOfficeMenuBase = 1;  // menu item ids: target number + 1

const OfficeTargetFace& FaceOf(int32_t stored) {
  const SendToTarget target = SendToTargetFromSetting(stored).value_or(SendToTarget::kWord);
  return kOfficeTargets[static_cast<int>(target)];
}

}  // namespace

bool EditorPage::OfficeCommand(OfficeApp app, bool activate, HWND* office_window) {
  if (office_window) *office_window = nullptr;
  HWND main_window = nullptr;
  PageDelivery delivery(MessageOwner(), host_);
  window_.SetDialogOpen(true);
  const bool sent = output::PasteIntoOffice(doc_.image().view(), app, activate, delivery, &main_window);
  window_.SetDialogOpen(false);
  if (!sent) return false;  // the editor stays
  doc_.undo().ClearUndo();
  handed_over_ = true;
  office_window_ = main_window;
  if (office_window) *office_window = main_window;
  if (window_.visible()) window_.RequestClose();
  return true;
}

void EditorPage::ApplyOfficeFace(win::ToolButton& button) const {
  const OfficeTargetFace& face = FaceOf(host_.Settings().program.Get(prog::MSOffice));
  button.SetCaption(face.caption);
  button.SetImage(face.image);
}

void EditorPage::SendToTargetCommand(int32_t stored) {
  switch (SendToTargetFromSetting(stored).value_or(SendToTarget::kWord)) {
    case SendToTarget::kWord: OfficeCommand(OfficeApp::kWord, true, nullptr); break;
    case SendToTarget::kPowerPoint: OfficeCommand(OfficeApp::kPowerPoint, true, nullptr); break;
    case SendToTarget::kExcel: OfficeCommand(OfficeApp::kExcel, true, nullptr); break;
    case SendToTarget::kFtp: ShowNotYet(); break;
  }
}

void EditorPage::OfficeButtonCommand(bool arrow) {
  auto& settings = host_.Settings().program;
  if (!arrow) {
    SendToTargetCommand(settings.Get(prog::MSOffice));
    return;
  }
  ToolItem* tool = FindTool(kEdOffice);
  if (!tool) return;
  const SendToTarget current = SendToTargetFromSetting(settings.Get(prog::MSOffice)).value_or(SendToTarget::kWord);
  HMENU menu = CreatePopupMenu();
  for (const OfficeTargetFace& face : kOfficeTargets) {
    const int number = static_cast<int>(face.target);
    AppendMenuW(menu, MF_STRING | (face.target == current ? MF_CHECKED : 0),
                static_cast<UINT_PTR>(number + kOfficeMenuBase), face.caption);
  }
  RECT r{};
  GetWindowRect(tool->button->hwnd(), &r);
  // Owned by the page: the editor window would grey out entries that are not its commands.
  const UINT chosen = TrackDropDown(menu, r, hwnd());
  DestroyMenu(menu);
  if (!chosen) return;
  const int number = static_cast<int>(chosen) - kOfficeMenuBase;
  settings.Set(prog::MSOffice, number);
  ApplyOfficeFace(*tool->button);
  LayOut();
  SendToTargetCommand(number);
}

}  // namespace cv::editor
