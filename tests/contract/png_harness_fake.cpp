#include "contract/png_harness.h"

#include "platform/fake/png_decode_fake.h"

namespace quorvel::harness {

void SystemDecodes(const std::vector<uint8_t>& png, const DecodedPng& pixels) {
  fake::ScriptPng(png, pixels);
}

}  // namespace quorvel::harness
