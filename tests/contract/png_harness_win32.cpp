#include "contract/png_harness.h"

namespace quorvel::harness {

// The real decoder needs no telling.
void SystemDecodes(const std::vector<uint8_t>&, const DecodedPng&) {}

}  // namespace quorvel::harness
