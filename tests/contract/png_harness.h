#pragma once
// PNG files for the decoder's contract suite: the system decodes real files by itself, while
// the in-memory decoder is told what each file holds.

#include <cstdint>
#include <vector>

#include "platform/png_decode.h"

namespace quorvel::harness {

void SystemDecodes(const std::vector<uint8_t>& png, const DecodedPng& pixels);

}  // namespace quorvel::harness
