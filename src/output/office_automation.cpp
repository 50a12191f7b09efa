/*
 * Reaches Word, Excel or PowerPoint through IDispatch late binding and pastes the clipboard into
 * them. AutoObject owns one IDispatch reference and resolves member names at run time in Invoke,
 * on which Get, Put and Call build; Get follows dotted paths one property at a time. SendToOffice
 * sets up COM, takes a running instance or creates one with a fresh document, and brings its
 * window forward. It then runs the application-specific paste and shows a message box on each
 * failure.
 */
#include "output/office_automation.h"

#include <oleauto.h>

#include <algorithm>
#include <vector>

#include "common/wait_cursor.h"
#include "common/message_box.h"
#include "common/text.h"

namespace cv::output {

namespace {

// The program initialises COM for its user-interface thread at start; this keeps the sends working
// for a caller that did not (a test), and undoes only what it did itself.
class ComScope {
 public:
  // CoInitializeEx returns S_FALSE when the thread already has COM in this apartment model, which
  // SUCCEEDED accepts, so each successful call, new or repeated, is balanced by CoUninitialize; a
  // thread in another model fails here and is left alone.
  ComScope() : initialised_(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED))) {}
  ~ComScope() {
    if (initialised_) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  bool initialised_;
};

// Takes over the caller's reference: it is released whether or not QueryInterface gives an
// IDispatch, and the result owns only the new IDispatch reference.
AutoObject FromUnknown(IUnknown* unknown) {
  if (!unknown) return {};
  IDispatch* dispatch = nullptr;
  const HRESULT hr = unknown->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(&dispatch));
  unknown->Release();
  return SUCCEEDED(hr) ? AutoObject(dispatch) : AutoObject();
}

// The application's object: the running one, else a new one with a new document made visible.
// Empty when neither can be had.
AutoObject ReachApplication(OfficeApp app, const wchar_t* prog_id, OfficeServers& servers) {
  if (AutoObject running = servers.Running(prog_id)) return running;
  AutoObject created = servers.Create(prog_id);
  if (!created) return {};
  bool ready = false;
  switch (app) {
    case OfficeApp::kWord:
      // The && chain stops at the first failing step; a created application that is not ready is
      // released when `created` goes out of scope.
      ready = created.Get(L"Documents").Call(L"Add") && created.Put(L"Visible", VariantBool(true));
      break;
    case OfficeApp::kExcel:
      ready = created.Get(L"Workbooks").Call(L"Add") && created.Put(L"Visible", VariantBool(true));
      break;
    case OfficeApp::kPowerPoint: {
      AutoObject presentation;
      // The paste targets the active slide's shapes, so a new presentation gets a slide first.
      ready = created.Get(L"Presentations").Call(L"Add", {}, &presentation) && presentation &&
              presentation.Get(L"Slides").Call(L"Add", {VariantInt(1), VariantInt(11)}) &&
              created.Put(L"Visible", VariantBool(true));
      break;
    }
  }
  return ready ? std::move(created) : AutoObject();
}

bool Paste(OfficeApp app, const AutoObject& application) {
  switch (app) {
    case OfficeApp::kWord: return application.Get(L"Selection").Call(L"Paste");
    case OfficeApp::kExcel: return application.Get(L"activeSheet").Call(L"paste");
    case OfficeApp::kPowerPoint: return application.Get(L"ActiveWindow.View.Slide.Shapes").Call(L"Paste");
  }
  return false;
}

}  // namespace

// The held reference is released before the other's is taken, and the source is emptied so only
// one object ever releases it.
AutoObject& AutoObject::operator=(AutoObject&& other) noexcept {
  if (this != &other) {
    if (object_) object_->Release();
    object_ = other.object_;
    other.object_ = nullptr;
  }
  return *this;
}

AutoObject::~AutoObject() {
  if (object_) object_->Release();
}

AutoObject AutoObject::Running(const wchar_t* prog_id) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(prog_id, &clsid))) return {};
  IUnknown* unknown = nullptr;
  // GetActiveObject looks the class up among running registered instances.
  if (FAILED(GetActiveObject(clsid, nullptr, &unknown))) return {};
  return FromUnknown(unknown);
}

AutoObject AutoObject::Create(const wchar_t* prog_id) {
  CLSID clsid;
  if (FAILED(CLSIDFromProgID(prog_id, &clsid))) return {};
  IDispatch* dispatch = nullptr;
  if (FAILED(CoCreateInstance(clsid, nullptr, CLSCTX_LOCAL_SERVER | CLSCTX_INPROC_SERVER, IID_IDispatch,
                              reinterpret_cast<void**>(&dispatch)))) {
    return {};
  }
  return AutoObject(dispatch);
}

HRESULT AutoObject::Invoke(std::wstring_view name, WORD flags, VARIANT* args, UINT count, bool put,
                           VARIANT* result) const {
  if (!object_) return E_POINTER;
  std::wstring text(name);
  LPOLESTR names[] = {text.data()};
  DISPID id = DISPID_UNKNOWN;
  // The DISPID is looked up by name on every call; an unknown name fails here with the lookup's
  // HRESULT.
  HRESULT hr = object_->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
  if (FAILED(hr)) return hr;
  DISPID put_id = DISPID_PROPERTYPUT;
  // A property put must name its single argument DISPID_PROPERTYPUT; other calls pass no named
  // arguments.
  DISPPARAMS params{args, put ? &put_id : nullptr, count, put ? 1u : 0u};
  EXCEPINFO exception{};
  UINT bad_argument = 0;
  hr = object_->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, &exception, &bad_argument);
  // On DISP_E_EXCEPTION the server fills EXCEPINFO with strings the caller owns, so they are freed
  // even though the details are not used.
  if (hr == DISP_E_EXCEPTION) {
    SysFreeString(exception.bstrSource);
    SysFreeString(exception.bstrDescription);
    SysFreeString(exception.bstrHelpFile);
  }
  return hr;
}

AutoObject AutoObject::Get(std::wstring_view path) const {
  // Splits at the first dot: "ActiveWindow.View.Slide.Shapes" reads ActiveWindow, then recurses
  // with "View.Slide.Shapes" on it.
  const size_t dot = path.find(L'.');
  VARIANT value;
  VariantInit(&value);
  if (FAILED(Invoke(path.substr(0, dot), DISPATCH_PROPERTYGET, nullptr, 0, false, &value))) return {};
  AutoObject child;
  if (value.vt == VT_DISPATCH && value.pdispVal) {
    // The AddRef gives the child its own reference, since VariantClear below releases the one the
    // variant holds.
    value.pdispVal->AddRef();
    child = AutoObject(value.pdispVal);
  }
  VariantClear(&value);
  // A property that is not an object, or a null one, yields an empty result and ends the walk.
  if (!child || dot == std::wstring_view::npos) return child;
  return child.Get(path.substr(dot + 1));
}

bool AutoObject::Put(std::wstring_view name, const VARIANT& value) const {
  // This shallow copy exists only to get a non-const pointer; Invoke reads the argument and does
  // not take ownership.
  VARIANT arg = value;
  return SUCCEEDED(Invoke(name, DISPATCH_PROPERTYPUT, &arg, 1, true, nullptr));
}

bool AutoObject::Call(std::wstring_view name, std::initializer_list<VARIANT> args, AutoObject* result) const {
  // The arguments travel last to first.
  std::vector<VARIANT> reversed(args.begin(), args.end());
  std::reverse(reversed.begin(), reversed.end());
  VARIANT value;
  VariantInit(&value);
  const HRESULT hr = Invoke(name, DISPATCH_METHOD, reversed.empty() ? nullptr : reversed.data(),
                            static_cast<UINT>(reversed.size()), false, &value);
  if (SUCCEEDED(hr) && result && value.vt == VT_DISPATCH && value.pdispVal) {
    value.pdispVal->AddRef();
    *result = AutoObject(value.pdispVal);
  }
  VariantClear(&value);
  return SUCCEEDED(hr);
}

VARIANT VariantInt(int value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = value;
  return v;
}

VARIANT VariantBool(bool value) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_BOOL;
  v.boolVal = value ? VARIANT_TRUE : VARIANT_FALSE;
  return v;
}

HWND FindOfficeWindow(OfficeApp app) {
  // The first class with an open top-level window wins.
  for (const std::u16string& cls : OfficeWindowClasses(app)) {
    if (HWND window = FindWindowW(win::W(cls.c_str()), nullptr)) return window;
  }
  return nullptr;
}

bool SendToOffice(OfficeApp app, HWND owner, bool activate, HWND* window, OfficeServers* servers) {
  if (window) *window = nullptr;
  const OfficeAppInfo& info = OfficeAppDetails(app);
  const std::wstring prog_id = win::ToWide(info.progId);
  ComScope com;
  OfficeServers system_servers;
  win::WaitCursor wait;
  const AutoObject application = ReachApplication(app, prog_id.c_str(), servers ? *servers : system_servers);
  if (!application) {
    // The wait cursor is still alive here, so the arrow is set by hand before the message box.
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    win::ShowMessage(owner, win::ToWide(info.notFoundMessage), win::MessageIcon::kError);
    return false;
  }
  // Only applications whose details say so get the Activate call; the window is brought forward
  // for all of them when asked.
  if (activate && info.activates) application.Call(L"Activate");
  HWND main_window = FindOfficeWindow(app);
  if (activate && main_window) {
    if (IsIconic(main_window)) ShowWindow(main_window, SW_RESTORE);
    SetForegroundWindow(main_window);
  }
  // A paste the application refuses (no document open, say) is no delivery, and the user is told.
  if (!Paste(app, application)) {
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    win::ShowMessage(owner, win::ToWide(info.pasteRefusedMessage), win::MessageIcon::kError);
    return false;
  }
  // The window is reported only after a successful paste; every failure leaves it null.
  if (window) *window = main_window;
  return true;
}

}  // namespace cv::output
