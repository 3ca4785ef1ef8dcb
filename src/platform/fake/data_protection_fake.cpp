#include "platform/data_protection.h"

#include <cstring>

#include "platform/fake/fake.h"

namespace quorvel::data_protection {

namespace {
// Stands in for the system's sealing: the bytes are scrambled with a stream that only the
// user's name gives, so that no byte of the input shows in the output, and carry a check that
// fails for any other user or any changed byte.
constexpr uint8_t kMagic[4] = {'F', 'K', 'D', 'P'};

uint32_t Fnv(const uint8_t* data, std::size_t size, uint32_t h = 2166136261u) {
  for (std::size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

uint32_t UserKey() {
  const Text& user = fake::state().dataProtection.user;
  return Fnv(reinterpret_cast<const uint8_t*>(user.data()), user.size() * 2);
}

void Scramble(uint8_t* data, std::size_t size, uint32_t key) {
  uint32_t x = key | 1;
  for (std::size_t i = 0; i < size; ++i) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    data[i] ^= static_cast<uint8_t>(x >> 11);
  }
}

void Put32(uint8_t* at, uint32_t v) { std::memcpy(at, &v, 4); }
uint32_t Get32(const uint8_t* at) {
  uint32_t v;
  std::memcpy(&v, at, 4);
  return v;
}
}  // namespace

std::optional<std::vector<uint8_t>> Protect(const uint8_t* data, std::size_t size) {
  if (fake::state().dataProtection.refuses) return std::nullopt;
  const uint32_t key = UserKey();
  std::vector<uint8_t> out(12 + size);
  std::memcpy(out.data(), kMagic, 4);
  Put32(out.data() + 4, key);
  if (size != 0) std::memcpy(out.data() + 12, data, size);
  Put32(out.data() + 8, Fnv(out.data() + 12, size, key));
  Scramble(out.data() + 12, size, key);
  return out;
}

std::optional<std::vector<uint8_t>> Unprotect(const uint8_t* data, std::size_t size) {
  if (size < 12 || std::memcmp(data, kMagic, 4) != 0) return std::nullopt;
  const uint32_t key = UserKey();
  if (Get32(data + 4) != key) return std::nullopt;
  std::vector<uint8_t> out(data + 12, data + size);
  Scramble(out.data(), out.size(), key);
  if (Fnv(out.data(), out.size(), key) != Get32(data + 8)) return std::nullopt;
  return out;
}

}  // namespace quorvel::data_protection
