// officerec.dll: an in-process automation server that stands in for Word, Excel and PowerPoint in
// the end-to-end tests. Each application name is a class of its own (registered by the test in its
// Wine prefix only); every call is appended to the file named by OFFICEREC_LOG, every paste saves
// the clipboard's CF_DIB beside it ("<log>.paste1.bmp", ...), and the application's main window is
// a plain window of the real class name, shown when Visible is set.
//
//   OFFICEREC_LOG   the log file (Windows path)
//   OFFICEREC_FAIL  a name whose calls fail (for example Paste)
#include <windows.h>

#include <cstdio>
#include <memory>
#include <string>

#include "recorder.h"

namespace {

HINSTANCE g_module = nullptr;
// Shared by every session in the process, so the saved bitmaps are numbered 1, 2, ... in paste
// order whichever application took the paste.
int g_pastes = 0;

// One automation class: its CLSID, the application name handed to the recorder, the class and
// title of its main window, and that window once MainWindow has made it.
struct StandIn {
  CLSID clsid;
  const wchar_t* app;
  const wchar_t* window_class;
  const wchar_t* title;
  HWND window;
};

StandIn g_stand_ins[] = {
    {{0xed175c54, 0xb6df, 0x4a14, {0xba, 0x57, 0xe9, 0x43, 0xb2, 0x4b, 0x57, 0x07}}, L"Word.Application", L"OpusApp",
     L"文档 1 - Word (test)", nullptr},
    {{0xe9303666, 0x1ca1, 0x4eac, {0xb1, 0xb5, 0x94, 0x21, 0x3f, 0xd3, 0xd3, 0x7e}}, L"Excel.Application", L"XLMAIN",
     L"工作簿 1 - Excel (test)", nullptr},
    {{0x01d119f2, 0x4424, 0x47db, {0xb6, 0xd1, 0x26, 0x66, 0xe2, 0x8b, 0x00, 0x8c}}, L"PowerPoint.Application",
     L"PP12FrameClass", L"演示文稿 1 - PowerPoint (test)", nullptr},
};

std::wstring Env(const wchar_t* name) {
  wchar_t buffer[1024];
  const DWORD n = GetEnvironmentVariableW(name, buffer, 1024);
  // n is 0 when the variable is unset and the needed size when the value does not fit, so a value
  // of 1024 or more characters counts as unset.
  return (n > 0 && n < 1024) ? std::wstring(buffer, n) : std::wstring();
}

void AppendUtf8(const std::wstring& path, const std::wstring& line) {
  if (path.empty()) return;
  const std::wstring text = line + L"\n";
  // The first call measures the UTF-8 size and the second converts; the newline keeps the size
  // above 0.
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), bytes, nullptr, nullptr);
  // FILE_APPEND_DATA puts each write at the end, OPEN_ALWAYS creates the log on first use, and the
  // share flags let the test read it meanwhile.
  HANDLE file = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(file, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
  CloseHandle(file);
}

// The clipboard's CF_DIB as a BMP file, so the test can compare it with the screen.
void SaveClipboard(const std::wstring& path) {
  if (!OpenClipboard(nullptr)) return;
  HANDLE data = GetClipboardData(CF_DIB);
  const auto* dib = data ? static_cast<const BYTE*>(GlobalLock(data)) : nullptr;
  if (dib) {
    const SIZE_T size = GlobalSize(data);
    const auto* header = reinterpret_cast<const BITMAPINFOHEADER*>(dib);
    // The palette is biClrUsed entries, or 2^bits when that is 0 at 8 bits or fewer; BI_BITFIELDS
    // adds three 4-byte masks.
    DWORD colours = header->biClrUsed;
    if (colours == 0 && header->biBitCount <= 8) colours = 1u << header->biBitCount;
    const DWORD masks = header->biCompression == BI_BITFIELDS ? 12 : 0;
    BITMAPFILEHEADER file_header{};
    file_header.bfType = 0x4D42;
    file_header.bfSize = static_cast<DWORD>(sizeof(file_header) + size);
    // Pixels follow both headers, masks and 4-byte palette entries: an 8-bit DIB with a 40-byte
    // header and biClrUsed 0 gives 14 + 40 + 1024 = 1078, a 24-bit one 14 + 40 = 54.
    file_header.bfOffBits = static_cast<DWORD>(sizeof(file_header) + header->biSize + masks + colours * 4);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
      DWORD written = 0;
      WriteFile(file, &file_header, sizeof(file_header), &written, nullptr);
      WriteFile(file, dib, static_cast<DWORD>(size), &written, nullptr);
      CloseHandle(file);
    }
    GlobalUnlock(data);
  }
  CloseClipboard();
}

LRESULT CALLBACK StandInProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  if (msg == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(w, &ps);
    RECT rc;
    GetClientRect(w, &rc);
    FillRect(dc, &rc, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    wchar_t title[128] = L"";
    GetWindowTextW(w, title, 128);
    DrawTextW(dc, title, -1, &rc, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    EndPaint(w, &ps);
    return 0;
  }
  if (msg == WM_CLOSE) {
    ShowWindow(w, SW_HIDE);  // like the real thing, the application stays until it is quit
    return 0;
  }
  return DefWindowProcW(w, msg, wp, lp);
}

HWND MainWindow(StandIn& s) {
  if (s.window && IsWindow(s.window)) return s.window;
  WNDCLASSW wc{};
  wc.lpfnWndProc = StandInProc;
  wc.hInstance = g_module;
  wc.lpszClassName = s.window_class;
  wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  RegisterClassW(&wc);
  // Created without WS_VISIBLE, so it stays hidden until VisibleSet shows it.
  s.window = CreateWindowExW(0, s.window_class, s.title, WS_OVERLAPPEDWINDOW, 700, 380, 480, 320, nullptr, nullptr,
                             g_module, nullptr);
  return s.window;
}

class FileSession final : public officerec::Session {
 public:
  // Each instance reads OFFICEREC_LOG and OFFICEREC_FAIL when it is created and makes the main
  // window up front.
  explicit FileSession(StandIn& s) : Session(s.app), stand_in_(s), log_(Env(L"OFFICEREC_LOG")) {
    FailOn(Env(L"OFFICEREC_FAIL"));
    MainWindow(s);
  }
  void Record(const std::wstring& call) override {
    // Session::Record runs first; the last entry of lines() after it is what goes into the log.
    Session::Record(call);
    AppendUtf8(log_, lines().back());
  }
  void VisibleSet(bool visible) override {
    if (HWND w = MainWindow(stand_in_)) ShowWindow(w, visible ? SW_SHOWNOACTIVATE : SW_HIDE);
  }
  void Pasted() override {
    // Without a log nothing is saved and the counter does not advance.
    if (!log_.empty()) SaveClipboard(log_ + L".paste" + std::to_wstring(++g_pastes) + L".bmp");
  }

 private:
  StandIn& stand_in_;
  std::wstring log_;
};

class Factory final : public IClassFactory {
 public:
  explicit Factory(StandIn& s) : stand_in_(s) {}
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IClassFactory)) {
      *object = static_cast<IClassFactory*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  // Aggregation is refused. The recorder's own reference is released after QueryInterface, leaving
  // the caller's.
  HRESULT STDMETHODCALLTYPE CreateInstance(IUnknown* outer, REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    *object = nullptr;
    if (outer) return CLASS_E_NOAGGREGATION;
    IDispatch* root = officerec::NewRecorder(std::make_shared<FileSession>(stand_in_));
    const HRESULT hr = root->QueryInterface(riid, object);
    root->Release();
    return hr;
  }
  // Locking has no effect because DllCanUnloadNow never lets the library unload.
  HRESULT STDMETHODCALLTYPE LockServer(BOOL) override { return S_OK; }

 private:
  ULONG refs_ = 1;
  StandIn& stand_in_;
};

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason == DLL_PROCESS_ATTACH) {
    g_module = instance;
    DisableThreadLibraryCalls(instance);
  }
  return TRUE;
}

extern "C" HRESULT STDAPICALLTYPE DllGetClassObject(REFCLSID clsid, REFIID riid, void** object) {
  if (!object) return E_POINTER;
  *object = nullptr;
  for (StandIn& s : g_stand_ins) {
    if (!IsEqualCLSID(clsid, s.clsid)) continue;
    auto* factory = new Factory(s);
    const HRESULT hr = factory->QueryInterface(riid, object);
    factory->Release();
    return hr;
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

// Its windows live as long as the process: the library stays loaded.
extern "C" HRESULT STDAPICALLTYPE DllCanUnloadNow() { return S_FALSE; }
