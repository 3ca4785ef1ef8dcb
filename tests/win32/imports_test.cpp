// quorvel.exe is run from wherever it was saved, often a Downloads folder that other files land in
// too. A DLL it imports that Windows does not always take from its own folder could be planted
// beside it; the import table of the built exe may name only those that Windows does.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32/here.h"

namespace quorvel::testing {
namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

// The names in an exe's import tables (ordinary and delay-loaded), read from its file. Every
// offset is checked against the file's size; a malformed file fails the test instead of the
// test reading past its end.
class ImportTable {
 public:
  explicit ImportTable(const std::wstring& path) {
    std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
    bytes_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  }

  std::vector<std::string> Names() {
    IMAGE_DOS_HEADER dos;
    Read(0, &dos);
    if (dos.e_magic != IMAGE_DOS_SIGNATURE) throw std::runtime_error("no MZ header");
    IMAGE_NT_HEADERS32 nt;
    Read(static_cast<std::size_t>(dos.e_lfanew), &nt);
    if (nt.Signature != IMAGE_NT_SIGNATURE ||
        nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
      throw std::runtime_error("no 32-bit PE header");
    }
    sectionsAt_ = static_cast<std::size_t>(dos.e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                  nt.FileHeader.SizeOfOptionalHeader;
    sections_ = nt.FileHeader.NumberOfSections;
    std::vector<std::string> names;
    const auto& directories = nt.OptionalHeader.DataDirectory;
    for (DWORD rva = directories[IMAGE_DIRECTORY_ENTRY_IMPORT].VirtualAddress; rva != 0;
         rva += sizeof(IMAGE_IMPORT_DESCRIPTOR)) {
      IMAGE_IMPORT_DESCRIPTOR entry;
      Read(Offset(rva), &entry);
      if (entry.Name == 0) break;
      names.push_back(String(Offset(entry.Name)));
    }
    for (DWORD rva = directories[IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT].VirtualAddress; rva != 0;
         rva += sizeof(IMAGE_DELAYLOAD_DESCRIPTOR)) {
      IMAGE_DELAYLOAD_DESCRIPTOR entry;
      Read(Offset(rva), &entry);
      if (entry.DllNameRVA == 0) break;
      names.push_back(String(Offset(entry.DllNameRVA)));
    }
    return names;
  }

 private:
  template <class T>
  void Read(std::size_t at, T* out) const {
    if (at > bytes_.size() || bytes_.size() - at < sizeof(T)) {
      throw std::runtime_error("a structure past the end of the file");
    }
    std::memcpy(out, bytes_.data() + at, sizeof(T));
  }

  std::string String(std::size_t at) const {
    std::string text;
    for (; at < bytes_.size() && bytes_[at] != '\0'; ++at) text += bytes_[at];
    if (at >= bytes_.size()) throw std::runtime_error("a name past the end of the file");
    return text;
  }

  // The file offset of an address in the loaded image.
  std::size_t Offset(DWORD rva) const {
    for (WORD i = 0; i < sections_; ++i) {
      IMAGE_SECTION_HEADER section;
      Read(sectionsAt_ + i * sizeof(IMAGE_SECTION_HEADER), &section);
      DWORD size = std::max(section.Misc.VirtualSize, section.SizeOfRawData);
      if (rva >= section.VirtualAddress && rva - section.VirtualAddress < size) {
        return section.PointerToRawData + (rva - section.VirtualAddress);
      }
    }
    throw std::runtime_error("an address in no section");
  }

  std::vector<char> bytes_;
  std::size_t sectionsAt_ = 0;
  WORD sections_ = 0;
};

TEST(Imports, QuorvelExeImportsOnlyDllsThatWindowsTakesFromItsOwnFolder) {
  // The KnownDLLs of every Windows the exe runs on, and the common controls, which the manifest
  // binds to the system's side-by-side copy.
  const std::set<std::string> allowed = {
      "kernel32.dll", "user32.dll",   "gdi32.dll",    "advapi32.dll", "shell32.dll",
      "msvcrt.dll",   "ole32.dll",    "oleaut32.dll", "gdiplus.dll",  "comdlg32.dll",
      "shlwapi.dll",  "comctl32.dll",
  };
  std::vector<std::string> names = ImportTable(Here() + L"quorvel.exe").Names();
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    EXPECT_TRUE(allowed.count(Lower(name)) == 1) << name << " could be planted beside the exe";
  }
}

}  // namespace
}  // namespace quorvel::testing
