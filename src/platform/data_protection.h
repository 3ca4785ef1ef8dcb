#pragma once
// The system's data protection, for what the program keeps on disk: bytes sealed for the current
// Windows user alone, which another account (or another machine) cannot open.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace quorvel::data_protection {

// The sealed form of the bytes, or nothing when the system refuses (no profile to seal for, no
// memory).
std::optional<std::vector<uint8_t>> Protect(const uint8_t* data, std::size_t size);

// The bytes that Protect sealed, or nothing when they were sealed for another user, damaged,
// cut, or are no sealed bytes at all.
std::optional<std::vector<uint8_t>> Unprotect(const uint8_t* data, std::size_t size);

}  // namespace quorvel::data_protection
