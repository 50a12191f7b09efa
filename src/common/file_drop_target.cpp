/*
 * Implements an OLE drop target whose lifetime its owning object controls. Register initialises
 * OLE for the thread and registers the window, Revoke undoes both, and the destructor calls
 * Revoke. DragEnter asks the accepts callback once with the dragged files and keeps the answer in
 * accepting_. DragOver and Drop reuse that answer, and Drop hands accepted files to the dropped
 * callback. Exceptions from either callback are caught and do not reach OLE.
 */
#include "common/file_drop_target.h"

#include <shellapi.h>

namespace cv::win {

FileDropTarget::~FileDropTarget() { Revoke(); }

bool FileDropTarget::Register(HWND window, std::function<bool(const Files&)> accepts,
                              std::function<void(const Files&)> dropped) {
  // Revoking first lets Register be called again, and keeps each OleInitialize paired with one
  // OleUninitialize.
  Revoke();
  const HRESULT init = OleInitialize(nullptr);
  // S_FALSE, meaning OLE was already initialised on this thread, also counts as success and still
  // needs its matching OleUninitialize.
  ole_ready_ = SUCCEEDED(init);
  accepts_ = std::move(accepts);
  dropped_ = std::move(dropped);
  // If RegisterDragDrop fails, ole_ready_ stays true and window_ stays null, so a later Revoke
  // only uninitialises OLE.
  if (!ole_ready_ || FAILED(RegisterDragDrop(window, this))) return false;
  window_ = window;
  return true;
}

void FileDropTarget::Revoke() {
  if (window_) RevokeDragDrop(window_);
  window_ = nullptr;
  if (ole_ready_) OleUninitialize();
  ole_ready_ = false;
}

HRESULT FileDropTarget::QueryInterface(REFIID riid, void** object) {
  if (!object) return E_POINTER;
  if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDropTarget)) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

FileDropTarget::Files FileDropTarget::FilesOf(HDROP drop) {
  Files files;
  // An index of 0xFFFFFFFF asks for the number of files rather than a name.
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    // The length excludes the NUL. The buffer holds one more character for it, and resize drops it
    // afterwards.
    const UINT length = DragQueryFileW(drop, i, nullptr, 0);
    std::wstring name(length + 1, L'\0');
    DragQueryFileW(drop, i, name.data(), length + 1);
    name.resize(length);
    files.push_back(std::move(name));
  }
  return files;
}

FileDropTarget::Files FileDropTarget::FilesOf(IDataObject* data) {
  Files files;
  if (!data) return files;
  FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return files;
  if (auto drop = static_cast<HDROP>(GlobalLock(medium.hGlobal))) {
    files = FilesOf(drop);
    GlobalUnlock(medium.hGlobal);
  }
  // Whatever GetData handed back is freed here, even when locking it failed.
  ReleaseStgMedium(&medium);
  return files;
}

HRESULT FileDropTarget::DragEnter(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  accepting_ = false;
  try {
    // The file list is read once, when the drag enters. DragOver never sees the data and only
    // repeats this answer.
    accepting_ = accepts_ && accepts_(FilesOf(data));
  } catch (...) {
    accepting_ = false;
  }
  if (effect) *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT FileDropTarget::DragOver(DWORD, POINTL, DWORD* effect) {
  if (effect) *effect = accepting_ ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  return S_OK;
}

HRESULT FileDropTarget::DragLeave() {
  accepting_ = false;
  return S_OK;
}

HRESULT FileDropTarget::Drop(IDataObject* data, DWORD, POINTL, DWORD* effect) {
  // accepting_ is cleared before dropped_ runs, so the next drag starts out refused.
  const bool take = accepting_;
  accepting_ = false;
  if (effect) *effect = take ? DROPEFFECT_COPY : DROPEFFECT_NONE;
  if (!take || !dropped_) return S_OK;
  try {
    dropped_(FilesOf(data));
  } catch (...) {
    // A drop that fails simply does nothing.
  }
  return S_OK;
}

}  // namespace cv::win
