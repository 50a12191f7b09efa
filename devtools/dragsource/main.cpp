// dragsource: starts an OLE drag of files, as the Explorer does, for the end-to-end tests.
//
//   dragsource FILE...    shows a small window (class CorvaneDragSource, 64 x 64 at 20, 20); a left
//                         press on it drags the files, as a press on a file in a folder window
//                         does. Prints "dropped" with the effect, or "cancelled" (also into the
//                         file named by DRAGSOURCE_LOG, when set), and ends.
//
// The caller waits for the window, presses the button on it (xdotool mousedown), moves the pointer
// to the target and releases the button there. The press must reach this program's own window:
// the drag reads the button from this thread's key state.
#include <windows.h>
#include <ole2.h>
#include <shlobj.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Offers only CF_HDROP in HGLOBAL, building the block afresh from the file list on each GetData.
// The count starts at 1 for the creator, and the last Release deletes the object.
class FileData final : public IDataObject {
 public:
  explicit FileData(std::vector<std::wstring> files) : files_(std::move(files)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDataObject) {
      *out = static_cast<IDataObject*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }

  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    // One null after each name plus one more ending the list: "C:\a" and "C:\bc" give 1 + 5 + 6 =
    // 12 wide characters after the DROPFILES header. GMEM_ZEROINIT supplies that last null and
    // zeroes the unused header fields.
    size_t chars = 1;
    for (const auto& f : files_) chars += f.size() + 1;
    const size_t bytes = sizeof(DROPFILES) + chars * sizeof(wchar_t);
    HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (!memory) return E_OUTOFMEMORY;
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    // pFiles is the offset of the names from the start of the block; fWide marks them as UTF-16.
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    auto* names = reinterpret_cast<wchar_t*>(drop + 1);
    for (const auto& f : files_) {
      std::memcpy(names, f.c_str(), (f.size() + 1) * sizeof(wchar_t));
      names += f.size() + 1;
    }
    GlobalUnlock(memory);
    // With no pUnkForRelease the receiver owns the memory and frees it.
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = memory;
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    // Aspect and index are not checked; only the format and a medium that allows HGLOBAL are.
    return format && format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    return SHCreateStdEnumFmtEtc(1, &format, out);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  std::vector<std::wstring> files_;
  ULONG refs_ = 1;
};

class Source final : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
    if (riid == IID_IUnknown || riid == IID_IDropSource) {
      *out = static_cast<IDropSource*>(this);
      AddRef();
      return S_OK;
    }
    *out = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Escape cancels, releasing the left button drops where the pointer is, and otherwise the drag
  // goes on.
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    if (!(keys & MK_LBUTTON)) return DRAGDROP_S_DROP;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

 private:
  ULONG refs_ = 1;
};

// Points at wmain's locals, set before the window exists, so the window procedure reads the files
// and stores the drag's result and effect where wmain prints them.
struct DragRequest {
  std::vector<std::wstring>* files = nullptr;
  HRESULT* hr = nullptr;
  DWORD* effect = nullptr;
} g_drag;

LRESULT CALLBACK SourceWindowProc(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_LBUTTONDOWN) {
    auto* data = new FileData(*g_drag.files);
    auto* source = new Source();
    *g_drag.hr = DoDragDrop(data, source, DROPEFFECT_COPY | DROPEFFECT_LINK, g_drag.effect);
    // Drops the creator's references; the target may still hold the data object.
    data->Release();
    source->Release();
    // WM_DESTROY posts WM_QUIT, ending wmain's loop after this one drag.
    DestroyWindow(h);
    return 0;
  }
  if (msg == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(h, msg, wp, lp);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: dragsource FILE...\n");
    return 64;
  }
  if (FAILED(OleInitialize(nullptr))) return 1;
  std::vector<std::wstring> files;
  for (int i = 1; i < argc; ++i) {
    wchar_t full[MAX_PATH] = L"";
    // Names are made absolute against this process's current directory.
    GetFullPathNameW(argv[i], MAX_PATH, full, nullptr);
    files.push_back(full);
  }
  HRESULT hr = E_FAIL;
  DWORD effect = DROPEFFECT_NONE;
  g_drag = {&files, &hr, &effect};
  WNDCLASSW wc{};
  wc.lpfnWndProc = SourceWindowProc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // the arrow
  // A system colour brush is given as the colour index plus 1.
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_HIGHLIGHT + 1);
  wc.lpszClassName = L"CorvaneDragSource";
  RegisterClassW(&wc);
  HWND window = CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, L"CorvaneDragSource", L"dragsource", WS_POPUP | WS_VISIBLE,
                                20, 20, 64, 64, nullptr, nullptr, wc.hInstance, nullptr);
  if (!window) return 1;
  MSG m;
  while (GetMessageW(&m, nullptr, 0, 0) > 0) {
    TranslateMessage(&m);
    DispatchMessageW(&m);
  }
  char result[64];
  // The effect prints as a number (1 for copy, 4 for link); hr stays E_FAIL if the window closed
  // without a drag, which is reported as cancelled.
  if (hr == DRAGDROP_S_DROP) {
    std::snprintf(result, sizeof(result), "dropped %lu\n", effect);
  } else {
    std::snprintf(result, sizeof(result), "cancelled 0x%08lx\n", static_cast<unsigned long>(hr));
  }
  std::fputs(result, stdout);
  std::fflush(stdout);
  wchar_t log[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(L"DRAGSOURCE_LOG", log, MAX_PATH)) {
    if (FILE* f = _wfopen(log, L"w")) {
      std::fputs(result, f);
      std::fclose(f);
    }
  }
  OleUninitialize();
  // The exit code is 0 only after a drop.
  return hr == DRAGDROP_S_DROP ? 0 : 1;
}
