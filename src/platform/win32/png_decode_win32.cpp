// Windows Imaging Component, reached through COM: ole32 is the only import this adds, and
// COM loads the codecs from the system's own folder.
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <wincodec.h>

#include <new>
#include <utility>

#include "platform/png_decode.h"
#include "platform/win32/com_win32.h"

namespace quorvel {

using win32::ComApartment;
using win32::ComPtr;

std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size, uint64_t maxPixelBytes,
                                    PngPixelFormat format) {
  if (png == nullptr || size == 0 || size > MAXDWORD) return std::nullopt;
  ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  if (!win32::CreateWicFactory(factory)) return std::nullopt;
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
  const std::size_t perPixel = BytesPerPixel(format);
  const uint64_t bytes = uint64_t{width} * height * perPixel;
  if (width == 0 || height == 0 || bytes > maxPixelBytes || bytes > MAXDWORD) return std::nullopt;

  ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.put())) ||
      FAILED(converter->Initialize(frame.get(),
                                   format == PngPixelFormat::kBgra32 ? GUID_WICPixelFormat32bppBGRA
                                                                     : GUID_WICPixelFormat8bppGray,
                                   WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom))) {
    return std::nullopt;
  }
  try {
    DecodedPng out;
    out.width = width;
    out.height = height;
    out.pixels.resize(static_cast<std::size_t>(bytes));
    if (FAILED(converter->CopyPixels(nullptr, static_cast<UINT>(width * perPixel),
                                     static_cast<UINT>(bytes), out.pixels.data()))) {
      return std::nullopt;
    }
    return out;
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
}

}  // namespace quorvel
