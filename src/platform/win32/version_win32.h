#pragma once
// The fixed version numbers of a program file's version resource.

#include <cstdint>
#include <string>

namespace quorvel::win32 {

struct FileVersion {
  int32_t major = 0, minor = 0, revision = 0, build = 0;
};

// All zero when the file has no version resource or can't be read.
FileVersion ReadFileVersion(const std::wstring& path);

}  // namespace quorvel::win32
