/*
 * One template owns a handle and closes it through a traits type, which supplies the handle type,
 * the value meaning "none" and the closing call. The aliases bind it to registry keys, kernel
 * objects, files, modules, windows and local memory. Ownership moves by std::exchange, leaving the
 * source at its Invalid value, and reset closes the old handle before storing the new one.
 */
#pragma once
// Move-only owners of Windows handles, all made from one template.

#include <windows.h>

#include <utility>

namespace kestrova {

template <typename Traits>
class UniqueHandle {
 public:
  using Handle = typename Traits::Handle;
  UniqueHandle() = default;
  explicit UniqueHandle(Handle h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  // The moved-from owner is left at Invalid, so its destructor closes nothing.
  UniqueHandle(UniqueHandle&& other) noexcept : h_(std::exchange(other.h_, Traits::Invalid())) {}
  UniqueHandle& operator=(UniqueHandle&& other) noexcept {
    // A self-move leaves the handle in place; otherwise the old handle is closed and the other's
    // is taken.
    if (this != &other) reset(std::exchange(other.h_, Traits::Invalid()));
    return *this;
  }
  ~UniqueHandle() { reset(); }

  Handle get() const { return h_; }
  // The test is against the traits' value, so for UniqueFile a null handle counts as held and only
  // INVALID_HANDLE_VALUE as empty.
  explicit operator bool() const { return h_ != Traits::Invalid(); }
  // Returns the handle without closing it; the caller then owns it.
  Handle release() { return std::exchange(h_, Traits::Invalid()); }
  void reset(Handle h = Traits::Invalid()) {
    if (h_ != Traits::Invalid()) Traits::Close(h_);
    h_ = h;
  }

 private:
  Handle h_ = Traits::Invalid();
};

struct HkeyTraits {
  using Handle = HKEY;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { RegCloseKey(h); }
};
struct KernelHandleTraits {  // process, thread, event, mutex: null means none
  using Handle = HANDLE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct FileHandleTraits {  // CreateFile reports failure as INVALID_HANDLE_VALUE
  using Handle = HANDLE;
  static Handle Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(Handle h) { CloseHandle(h); }
};
struct ModuleTraits {
  using Handle = HMODULE;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { FreeLibrary(h); }
};
struct WindowTraits {
  using Handle = HWND;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { DestroyWindow(h); }
};

struct LocalMemoryTraits {  // what the security functions hand out with LocalAlloc
  using Handle = HLOCAL;
  static Handle Invalid() { return nullptr; }
  static void Close(Handle h) { LocalFree(h); }
};

using UniqueHkey = UniqueHandle<HkeyTraits>;
using UniqueKernelHandle = UniqueHandle<KernelHandleTraits>;
using UniqueFile = UniqueHandle<FileHandleTraits>;
using UniqueModule = UniqueHandle<ModuleTraits>;
using UniqueWindow = UniqueHandle<WindowTraits>;
using UniqueLocal = UniqueHandle<LocalMemoryTraits>;

}  // namespace kestrova
