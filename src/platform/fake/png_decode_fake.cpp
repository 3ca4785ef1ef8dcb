#include "platform/fake/png_decode_fake.h"

#include <map>

namespace quorvel {
namespace {

struct Scripted {
  std::map<std::vector<uint8_t>, DecodedPng> pngs;
  int decodes = 0;
};

Scripted& scripted() {
  static Scripted s;
  return s;
}

}  // namespace

std::optional<DecodedPng> DecodePng(const uint8_t* png, std::size_t size,
                                    uint64_t maxPixelBytes) {
  ++scripted().decodes;
  if (png == nullptr) return std::nullopt;
  const auto found = scripted().pngs.find(std::vector<uint8_t>(png, png + size));
  if (found == scripted().pngs.end()) return std::nullopt;
  const DecodedPng& d = found->second;
  if (uint64_t{d.width} * d.height * 4 > maxPixelBytes) return std::nullopt;
  return d;
}

namespace fake {

void ScriptPng(std::vector<uint8_t> png, DecodedPng pixels) {
  scripted().pngs[std::move(png)] = std::move(pixels);
}

void ForgetPngs() {
  scripted().pngs.clear();
  scripted().decodes = 0;
}

int PngDecodes() { return scripted().decodes; }

}  // namespace fake
}  // namespace quorvel
