#pragma once
// A stand-in automation server for the tests: one IDispatch object that accepts every name and
// records every call. Property reads hand out further recording objects, so chains such as
// ActiveWindow.View.Slide.Shapes.Paste work; a method's result is such an object too.
//
// Lines look like
//   Word.Application: Documents.Add()
//   Word.Application: put Visible=true
//   PowerPoint.Application: Presentations.Add().Slides.Add(1, 11)
// (property reads are not recorded).
#include <windows.h>
#include <oaidl.h>

#include <memory>
#include <string>
#include <vector>

namespace officerec {

class Session {
 public:
  explicit Session(std::wstring app) : app_(std::move(app)) {}
  virtual ~Session() = default;

  const std::wstring& app() const { return app_; }
  const std::vector<std::wstring>& lines() const { return lines_; }
  // Calls and reads of this name (any case, last part of the chain) fail with an exception.
  void FailOn(std::wstring name) { fail_on_ = std::move(name); }
  bool Fails(const std::wstring& name) const;

  // `call` is the line without the application's name.
  virtual void Record(const std::wstring& call) { lines_.push_back(app_ + L": " + call); }
  virtual void VisibleSet(bool) {}
  virtual void Pasted() {}

 private:
  std::wstring app_;
  std::wstring fail_on_;
  std::vector<std::wstring> lines_;
};

// A new root object (reference count 1) recording into `session`.
IDispatch* NewRecorder(std::shared_ptr<Session> session);

}  // namespace officerec
