/*
 * Implements a recording IDispatch object whose every member name resolves and every call
 * succeeds. GetIDsOfNames gives each new name the next number in a per-object table, and Invoke
 * maps that number back to the name and extends the object's dotted path with it. Puts and method
 * calls are logged to the Session shared by all objects of one tree. Each read or call returns a
 * fresh child Recorder that carries the longer path but has an empty name table, so ids are valid
 * only on the object that issued them. Session::Fails lets a test make one chosen name raise an
 * exception.
 */
#include "recorder.h"

#include <oleauto.h>

#include <algorithm>
#include <cwctype>

namespace officerec {

namespace {

// Case-insensitive comparison done one character at a time with towlower, after checking that the
// lengths match, so "visible" matches "Visible".
bool SameName(const std::wstring& a, const std::wstring& b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) { return towlower(x) == towlower(y); });
}

// Renders a value for a log line: a null BSTR prints as "", and any other type prints its vt
// number, so a double (VT_R8) gives "<vt 5>".
std::wstring ValueText(const VARIANT& v) {
  switch (v.vt) {
    case VT_BOOL: return v.boolVal ? L"true" : L"false";
    case VT_I2: return std::to_wstring(v.iVal);
    case VT_I4: return std::to_wstring(v.lVal);
    case VT_BSTR: return L"\"" + std::wstring(v.bstrVal ? v.bstrVal : L"") + L"\"";
    case VT_DISPATCH: return L"<object>";
    default: return L"<vt " + std::to_wstring(v.vt) + L">";
  }
}

class Recorder final : public IDispatch {
 public:
  Recorder(std::shared_ptr<Session> session, std::wstring path) : session_(std::move(session)), path_(std::move(path)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override {
    if (!object) return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch)) {
      *object = static_cast<IDispatch*>(this);
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  // The destructor is private, so the object can be destroyed only here, when the count reaches
  // zero.
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
    if (count) *count = 0;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  // Unknown names are never rejected: the id is the name's 1-based position in names_, so the
  // first name gets 1 and repeated names get the same id.
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override {
    if (!names || !ids) return E_POINTER;
    for (UINT i = 0; i < count; ++i) {
      const std::wstring name = names[i] ? names[i] : L"";
      auto found = std::find(names_.begin(), names_.end(), name);
      if (found == names_.end()) found = names_.insert(names_.end(), name);
      ids[i] = static_cast<DISPID>(found - names_.begin()) + 1;
    }
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result,
                                   EXCEPINFO* exception, UINT*) override {
    // Because ids start at 1, zero, negative and unissued ids all land here.
    if (id < 1 || static_cast<size_t>(id) > names_.size()) return DISP_E_MEMBERNOTFOUND;
    const std::wstring& name = names_[static_cast<size_t>(id) - 1];
    const std::wstring full = path_.empty() ? name : path_ + L"." + name;
    // The check runs before anything is recorded, so a refused call leaves no line; it matches
    // only the last name, not the path.
    if (session_->Fails(name)) {
      if (exception) {
        *exception = EXCEPINFO{};
        exception->scode = E_FAIL;
        exception->bstrDescription = SysAllocString(L"refused by the test");
      }
      return DISP_E_EXCEPTION;
    }
    const UINT argc = params ? params->cArgs : 0;
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
      if (argc < 1) return DISP_E_BADPARAMCOUNT;
      const VARIANT& value = params->rgvarg[0];
      session_->Record(L"put " + full + L"=" + ValueText(value));
      if (SameName(name, L"Visible")) {
        VARIANT b;
        VariantInit(&b);
        // A value that cannot be converted to a boolean counts as false, while -1 or "true"
        // convert to true.
        session_->VisibleSet(SUCCEEDED(VariantChangeType(&b, const_cast<VARIANT*>(&value), 0, VT_BOOL)) && b.boolVal);
      }
      return S_OK;
    }
    std::wstring child_path = full;
    if (flags & DISPATCH_METHOD) {
      std::wstring args;
      for (UINT i = argc; i > 0; --i) {  // they arrive last to first
        if (!args.empty()) args += L", ";
        args += ValueText(params->rgvarg[i - 1]);
      }
      // For Slides.Add(1, 11), rgvarg holds [11, 1], so the reversed loop gives "Add(1, 11)".
      child_path = full + L"(" + args + L")";
      session_->Record(child_path);
      if (SameName(name, L"Paste")) session_->Pasted();
    }
    // Property reads are not logged, but their path passes to the child, so a later call logs the
    // whole chain; the caller owns the child's single reference.
    if (result) {
      VariantInit(result);
      result->vt = VT_DISPATCH;
      result->pdispVal = new Recorder(session_, child_path);
    }
    return S_OK;
  }

 private:
  ~Recorder() = default;

  // The count starts at 1, so whoever creates the object owns the first reference without calling
  // AddRef.
  ULONG refs_ = 1;
  std::shared_ptr<Session> session_;
  std::wstring path_;
  std::vector<std::wstring> names_;
};

}  // namespace

// An empty fail_on_ turns failing off, so no name fails until FailOn is given one.
bool Session::Fails(const std::wstring& name) const { return !fail_on_.empty() && SameName(name, fail_on_); }

// The root has an empty path, so its names are logged without a leading dot.
IDispatch* NewRecorder(std::shared_ptr<Session> session) { return new Recorder(std::move(session), L""); }

}  // namespace officerec
