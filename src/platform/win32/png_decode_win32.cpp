// Windows Imaging Component, reached through COM: ole32 is the only import this adds, and
// COM loads the codecs from the system's own folder.
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <wincodec.h>

#include <new>
#include <utility>

#include "platform/png_decode.h"

namespace quorvel {
namespace {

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

// The GUI thread may or may not have COM already; either way the decode runs, and only a
// successful initialisation here is undone here.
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

}  // namespace

std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size,
                                    uint64_t maxPixelBytes) {
  if (png == nullptr || size == 0 || size > MAXDWORD) return std::nullopt;
  ComApartment com;
  // The first factory's class id: the second one needs Windows 8 or a platform update.
  ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory1, nullptr, CLSCTX_INPROC_SERVER,
                              IID_IWICImagingFactory, factory.putVoid()))) {
    return std::nullopt;
  }
  ComPtr<IWICStream> stream;
  if (FAILED(factory->CreateStream(stream.put())) ||
      FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(png), static_cast<DWORD>(size)))) {
    return std::nullopt;
  }
  // The PNG codec by name, not whichever codec claims the bytes: another program chose them.
  ComPtr<IWICBitmapDecoder> decoder;
  if (FAILED(factory->CreateDecoder(GUID_ContainerFormatPng, nullptr, decoder.put())) ||
      FAILED(decoder->Initialize(stream.get(), WICDecodeMetadataCacheOnDemand))) {
    return std::nullopt;
  }
  ComPtr<IWICBitmapFrameDecode> frame;
  UINT width = 0, height = 0;
  if (FAILED(decoder->GetFrame(0, frame.put())) || FAILED(frame->GetSize(&width, &height))) {
    return std::nullopt;
  }
  // The declared size decides before a pixel is decoded, so a small file that claims a huge
  // image costs nothing.
  const uint64_t bytes = uint64_t{width} * height * 4;
  if (width == 0 || height == 0 || bytes > maxPixelBytes || bytes > MAXDWORD) return std::nullopt;

  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGRA,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return std::nullopt;
  }
  try {
    DecodedPng out;
    out.width = width;
    out.height = height;
    out.bgra.resize(static_cast<std::size_t>(bytes));
    if (FAILED(converter->CopyPixels(nullptr, width * 4, static_cast<UINT>(bytes),
                                     out.bgra.data()))) {
      return std::nullopt;
    }
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace quorvel
