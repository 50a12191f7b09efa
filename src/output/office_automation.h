#pragma once
// Pasting into Word, Excel and PowerPoint through their automation servers: a small late-bound
// IDispatch client (names looked up at run time, as a script would) and the three sends.
#include <windows.h>
#include <oaidl.h>

#include <initializer_list>
#include <string>

#include "core/output/office_targets.h"

namespace cv::output {

// One automation object reached by late binding. Owns one reference; empty after a failure.
class AutoObject {
 public:
  AutoObject() = default;
  explicit AutoObject(IDispatch* adopted) : object_(adopted) {}
  AutoObject(AutoObject&& other) noexcept : object_(other.object_) { other.object_ = nullptr; }
  AutoObject& operator=(AutoObject&& other) noexcept;
  AutoObject(const AutoObject&) = delete;
  AutoObject& operator=(const AutoObject&) = delete;
  ~AutoObject();

  // The running instance registered under `prog_id`, or a new one.
  static AutoObject Running(const wchar_t* prog_id);
  static AutoObject Create(const wchar_t* prog_id);

  explicit operator bool() const { return object_ != nullptr; }
  IDispatch* get() const { return object_; }

  // A property that holds an object; `path` may name a chain ("ActiveWindow.View").
  AutoObject Get(std::wstring_view path) const;
  bool Put(std::wstring_view name, const VARIANT& value) const;
  // A method; `args` in the order the method declares them. `result`, when given, receives an object.
  bool Call(std::wstring_view name, std::initializer_list<VARIANT> args = {}, AutoObject* result = nullptr) const;

 private:
  HRESULT Invoke(std::wstring_view name, WORD flags, VARIANT* args, UINT count, bool put, VARIANT* result) const;

  IDispatch* object_ = nullptr;
};

VARIANT VariantInt(int value);
VARIANT VariantBool(bool value);

// Where the automation object comes from: the system's registered servers, or a stand-in in tests.
class OfficeServers {
 public:
  virtual ~OfficeServers() = default;
  virtual AutoObject Running(const wchar_t* prog_id) { return AutoObject::Running(prog_id); }
  virtual AutoObject Create(const wchar_t* prog_id) { return AutoObject::Create(prog_id); }
};

// Takes the running application (or starts one with a new document), brings it forward when
// `activate`, and pastes the clipboard into it. When the application cannot be reached its
// "not found" message is shown (owned by `owner`) and the result is false; a paste the application
// refuses is false without a message. `window` receives the application's main window, or null.
bool SendToOffice(OfficeApp app, HWND owner, bool activate, HWND* window, OfficeServers* servers = nullptr);

inline bool SendToWord(HWND owner, bool activate, HWND* window) {
  return SendToOffice(OfficeApp::kWord, owner, activate, window);
}
inline bool SendToExcel(HWND owner, bool activate, HWND* window) {
  return SendToOffice(OfficeApp::kExcel, owner, activate, window);
}
inline bool SendToPowerPoint(HWND owner, bool activate, HWND* window) {
  return SendToOffice(OfficeApp::kPowerPoint, owner, activate, window);
}

// The main window of a running application, by its window classes; null when none is open.
HWND FindOfficeWindow(OfficeApp app);

}  // namespace cv::output
