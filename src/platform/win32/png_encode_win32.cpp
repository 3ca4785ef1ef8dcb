// The imaging component's PNG encoder, writing into a memory stream. Called from the encoder's
// own thread as well as the GUI thread: everything here is local to the call.
#include <windows.h>
// After windows.h:
#include <objbase.h>
#include <wincodec.h>

#include <new>

#include "platform/png_encode.h"
#include "platform/win32/com_win32.h"

namespace quorvel {

using win32::ComApartment;
using win32::ComPtr;

std::optional<std::vector<uint8_t>> EncodePng(const PngPixels& pixels) {
  if (pixels.top == nullptr || pixels.width == 0 || pixels.height == 0) return std::nullopt;
  const uint64_t rowBytes = uint64_t{pixels.width} * BytesPerPixel(pixels.format);
  if (rowBytes > MAXDWORD / 2 || pixels.width > INT32_MAX || pixels.height > INT32_MAX) {
    return std::nullopt;
  }
  ComApartment com;
  ComPtr<IWICImagingFactory> factory;
  if (!win32::CreateWicFactory(factory)) return std::nullopt;
  ComPtr<IStream> stream;
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, stream.put()))) return std::nullopt;
  ComPtr<IWICBitmapEncoder> encoder;
  if (FAILED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.put())) ||
      FAILED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache))) {
    return std::nullopt;
  }
  ComPtr<IWICBitmapFrameEncode> frame;
  ComPtr<IPropertyBag2> options;
  if (FAILED(encoder->CreateNewFrame(frame.put(), options.put())) ||
      FAILED(frame->Initialize(options.get())) ||
      FAILED(frame->SetSize(pixels.width, pixels.height))) {
    return std::nullopt;
  }
  const GUID wanted = pixels.format == PngPixelFormat::kBgra32 ? GUID_WICPixelFormat32bppBGRA
                                                               : GUID_WICPixelFormat8bppGray;
  // The encoder answers with the format it will write; any other would mean a conversion, and
  // the PNG would no longer give back the bytes it was made from.
  WICPixelFormatGUID format = wanted;
  if (FAILED(frame->SetPixelFormat(&format)) || !IsEqualGUID(format, wanted)) {
    return std::nullopt;
  }
  // Row by row, so that bottom-up rows need no upright copy first.
  const uint8_t* row = pixels.top;
  for (uint32_t y = 0; y < pixels.height; ++y, row += pixels.stride) {
    if (FAILED(frame->WritePixels(1, static_cast<UINT>(rowBytes), static_cast<UINT>(rowBytes),
                                  const_cast<BYTE*>(row)))) {
      return std::nullopt;
    }
  }
  if (FAILED(frame->Commit()) || FAILED(encoder->Commit())) return std::nullopt;

  STATSTG stat = {};
  if (FAILED(stream->Stat(&stat, STATFLAG_NONAME)) || stat.cbSize.HighPart != 0) {
    return std::nullopt;
  }
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return std::nullopt;
  const auto* bytes = static_cast<const uint8_t*>(GlobalLock(memory));
  if (bytes == nullptr) return std::nullopt;
  std::optional<std::vector<uint8_t>> out;
  try {
    out.emplace(bytes, bytes + stat.cbSize.LowPart);
  } catch (const std::bad_alloc&) {
    out.reset();
  }
  GlobalUnlock(memory);
  return out;
}

}  // namespace quorvel
