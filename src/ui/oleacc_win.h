#pragma once
// The parts of oleacc the program's screen-reader objects need. oleacc is loaded when a screen reader
// first asks, so a program that nobody reads never maps it.

#include <oleacc.h>
#include <oleauto.h>
#include <windows.h>

#include <atomic>
#include <string>

namespace kestrova {

// An 8-bit text of the program as a BSTR; nullptr for the empty text.
BSTR ToBstr(const std::string& text);

// What every screen-reader object of the program shares: reference counting (made with one reference;
// the last Release frees it), no type information, and names and values that a reader cannot change.
class AccessibleObject : public IAccessible {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override;
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override;

  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override;
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*,
                                   UINT*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

 protected:
  AccessibleObject() = default;
  virtual ~AccessibleObject() = default;

 private:
  std::atomic<ULONG> refs_{1};
};

// The answer to WM_GETOBJECT that hands `object` to the client asking; the maker's reference is
// dropped, so the object lives as long as the client holds it. 0 when oleacc is missing.
LRESULT AnswerWithObject(AccessibleObject* object, WPARAM wParam);

}  // namespace kestrova
