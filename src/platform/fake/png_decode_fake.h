#pragma once
// The in-memory PNG decoder: tests say which byte strings decode to which pixels; any other
// bytes are no PNG.

#include <cstdint>
#include <vector>

#include "platform/png_decode.h"

namespace quorvel::fake {

void ScriptPng(std::vector<uint8_t> png, DecodedPng pixels);
void ForgetPngs();
// How many decodes were asked for, taken or not.
int PngDecodes();

}  // namespace quorvel::fake
