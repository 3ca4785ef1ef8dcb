#pragma once
// The fixed version numbers of a module's own version resource.

#include <windows.h>

#include <cstddef>
#include <cstdint>

namespace quorvel::win32 {

struct FileVersion {
  int32_t major = 0, minor = 0, revision = 0, build = 0;
};

// All zero when the module has no version resource or its block is malformed.
FileVersion ModuleVersion(HMODULE module);
// The numbers in a VS_VERSIONINFO block of `size` bytes; all zero when it is malformed.
FileVersion ParseVersionInfo(const void* block, std::size_t size);

}  // namespace quorvel::win32
