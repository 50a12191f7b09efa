#pragma once
// Files dragged from Explorer onto a window, through OLE so that a drag can be refused while it is
// still over the window. The owner decides from the list of files whether it would take them.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <functional>
#include <string>
#include <vector>

namespace cv::win {

class FileDropTarget final : public IDropTarget {
 public:
  using Files = std::vector<std::wstring>;
  FileDropTarget() = default;
  ~FileDropTarget();
  FileDropTarget(const FileDropTarget&) = delete;
  FileDropTarget& operator=(const FileDropTarget&) = delete;

  // `accepts` is asked when a drag enters; `dropped` gets the files of an accepted drop.
  bool Register(HWND window, std::function<bool(const Files&)> accepts, std::function<void(const Files&)> dropped);
  void Revoke();

  // IUnknown: the object lives as long as its owner, so counting only keeps OLE happy.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return references_ > 1 ? --references_ : 1; }

  // IDropTarget
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL at, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL at, DWORD* effect) override;

  // The file names in a CF_HDROP block.
  static Files FilesOf(HDROP drop);

 private:
  static Files FilesOf(IDataObject* data);

  HWND window_ = nullptr;
  bool ole_ready_ = false;
  ULONG references_ = 1;
  bool accepting_ = false;
  std::function<bool(const Files&)> accepts_;
  std::function<void(const Files&)> dropped_;
};

}  // namespace cv::win
