#pragma once
// COM as the imaging component needs it: an owner for interface pointers, and an apartment
// joined for the length of one call.
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <wincodec.h>

namespace quorvel::win32 {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_ != nullptr) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  T** put() { return &p_; }
  void** putVoid() { return reinterpret_cast<void**>(&p_); }

 private:
  T* p_ = nullptr;
};

// The calling thread (the GUI thread, or the encoder's own) may or may not have COM already;
// either way the call runs, and only a successful initialisation here is undone here.
class ComApartment {
 public:
  ComApartment() : hr_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ~ComApartment() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  HRESULT hr_;
};

// The imaging component's factory; false when it cannot be had. The first factory's class id:
// the second one needs Windows 8 or a platform update.
inline bool CreateWicFactory(ComPtr<IWICImagingFactory>& factory) {
  return SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                                    IID_IWICImagingFactory, factory.putVoid()));
}

}  // namespace quorvel::win32
