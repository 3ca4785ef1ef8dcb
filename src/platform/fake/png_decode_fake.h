#pragma once
// The in-memory PNG codec: tests say which byte strings decode to which pixels; the encoder
// writes a PNG's signature and header followed by the raw rows, which the decoder reads back.
// Any other bytes are no PNG.

#include <cstdint>
#include <vector>

#include "platform/png_decode.h"

namespace quorvel::fake {

void ScriptPng(std::vector<uint8_t> png, DecodedPng pixels);
// Forgets the scripted PNGs and the counts, and lets the encoder succeed again.
void ForgetPngs();
// How many decodes and encodes were asked for, taken or not.
int PngDecodes();
int PngEncodes();
// From now on every encode fails, as the system's encoder would without memory.
void FailPngEncodes(bool fail);

}  // namespace quorvel::fake
