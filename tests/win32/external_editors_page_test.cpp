// The edit-with button and the external editors submenu of a hidden editor page, built from the
// stored list.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "common/app_settings.h"
#include "common/text.h"
#include "core/output/external_editors.h"
#include "editor/editor_window.h"
#include "common/ui_text.h"

namespace cv::editor {
namespace {

std::wstring TextOf(HWND w) {
  wchar_t text[256] = L"";
  GetWindowTextW(w, text, 256);
  return text;
}

std::vector<std::wstring> MenuTexts(HMENU menu) {
  std::vector<std::wstring> texts;
  for (int i = 0; i < GetMenuItemCount(menu); ++i) {
    wchar_t text[256] = L"";
    GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
    texts.push_back(text);
  }
  return texts;
}

TEST(ExternalEditorsPage, ButtonAndSubmenuFollowTheStoredList) {
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  const std::u16string program = win::ToU16(self);
  AppSettings settings;
  settings.program.Set(prog::RemindSave, false);
  std::vector<TExProgram> ten;
  for (int i = 1; i <= 10; ++i) ten.push_back({u"P" + win::ToU16(std::to_wstring(i)), program});
  ten[1].name = u"Paint & Co";
  StoreExPrograms(settings.program, ten);
  settings.program.Set(prog::ExProgramNo, 1);
  SimpleEditorHost host{nullptr, settings};
  EditorWindow window(host);
  ASSERT_TRUE(window.Create());
  HWND button = GetDlgItem(window.page().hwnd(), kEdExternalEdit);
  EXPECT_EQ(TextOf(button), L"Paint & Co");

  // An index past the list changes nothing.
  window.page().EditWithExternal(10);
  EXPECT_EQ(settings.program.Get(prog::ExProgramNo), 1);

  // The File menu's submenu: every entry with its shortcut (E, Alt+2..Alt+9, none for the tenth),
  // then the list dialog.
  HMENU file = GetSubMenu(GetMenu(window.hwnd()), 0);
  window.page().UpdateMenu(file);
  HMENU external = nullptr;
  for (int i = 0; i < GetMenuItemCount(file); ++i) {
    wchar_t text[128] = L"";
    GetMenuStringW(file, i, text, 128, MF_BYPOSITION);
    if (std::wstring(text) == win::UiText(TextId::kEditWithMenuCaption)) external = GetSubMenu(file, i);
  }
  ASSERT_NE(external, nullptr);
  const std::vector<std::wstring> texts = MenuTexts(external);
  ASSERT_EQ(texts.size(), 12u);
  EXPECT_EQ(texts[0], L"P1\tE");
  EXPECT_EQ(texts[1], L"Paint && Co\tAlt+2");  // the ampersand is a character, not a mnemonic
  EXPECT_EQ(texts[8], L"P9\tAlt+9");
  EXPECT_EQ(texts[9], L"P10");
  EXPECT_EQ(texts[11], win::UiText(TextId::kManageExProgramsCaption));
  EXPECT_EQ(GetMenuItemID(external, 0), static_cast<UINT>(kEdExternalFirst));
  EXPECT_EQ(GetMenuItemID(external, 11), static_cast<UINT>(kEdExternalEditors));

  // A list that no longer holds the current entry: the face says there is no editor. A long name
  // is shortened on the face.
  StoreExPrograms(settings.program, std::vector<TExProgram>{{u"Only", program}});
  window.page().UpdateMenu(file);
  EXPECT_EQ(TextOf(button), win::UiText(TextId::kNoEditorCaption));
  StoreExPrograms(settings.program, std::vector<TExProgram>{{u"A rather long program name", program}});
  settings.program.Set(prog::ExProgramNo, 0);
  window.page().UpdateMenu(file);
  EXPECT_EQ(TextOf(button), L"A rather lo…");  // eleven characters and the ellipsis
}

}  // namespace
}  // namespace cv::editor
