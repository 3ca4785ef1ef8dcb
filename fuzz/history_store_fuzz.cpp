// Arbitrary bytes as a kept history's files: the reader never reads outside its input, never
// takes memory that the input's size does not justify, and what it accepts writes back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "history/store_format.h"
#include "platform/data_protection.h"
#include "platform/fake/fake.h"

using namespace quorvel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = [] {
    fake::Reset();
    return true;
  }();
  (void)ready;
  // The payloads as the seal gives them back, and the same bytes sealed, through the whole reader.
  if (std::optional<StoredIndex> index = ParseIndex(data, size)) {
    if (EncodeIndex(*index) != Bytes(data, data + size)) std::abort();
  }
  if (std::optional<StoredEntry> entry = ParseEntry(data, size)) {
    if (EncodeEntry(*entry) != Bytes(data, data + size)) std::abort();
  }
  const Bytes raw(data, data + size);
  (void)ReadIndexFile(raw);
  (void)ReadEntryFile(raw);
  if (size >= 1) {
    std::optional<Bytes> sealed = data_protection::Protect(data + 1, size - 1);
    Bytes file = {'Q', 'V', 'H', static_cast<uint8_t>(data[0] & 1 ? 'I' : 'E'), 1, 0};
    file.insert(file.end(), sealed->begin(), sealed->end());
    (void)ReadIndexFile(file);
    (void)ReadEntryFile(file);
  }
  return 0;
}
