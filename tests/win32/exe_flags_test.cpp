// What the built quorvel.exe tells Windows about itself before a line of it runs: its header's
// large-address flag, and the execution level its manifest asks for.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "win32/here.h"

namespace quorvel::testing {
namespace {

std::wstring QuorvelExe() { return Here() + L"quorvel.exe"; }

// The file header of a 32-bit PE file, every offset checked against the file's size.
IMAGE_FILE_HEADER FileHeaderOf(const std::wstring& path) {
  std::ifstream file(std::string(path.begin(), path.end()), std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  IMAGE_DOS_HEADER dos;
  if (bytes.size() < sizeof dos) throw std::runtime_error("shorter than an MZ header");
  std::memcpy(&dos, bytes.data(), sizeof dos);
  const auto at = static_cast<std::size_t>(dos.e_lfanew);
  if (dos.e_magic != IMAGE_DOS_SIGNATURE || dos.e_lfanew < 0 ||
      bytes.size() < at + sizeof(IMAGE_NT_HEADERS32)) {
    throw std::runtime_error("no PE header inside the file");
  }
  IMAGE_NT_HEADERS32 nt;
  std::memcpy(&nt, bytes.data() + at, sizeof nt);
  if (nt.Signature != IMAGE_NT_SIGNATURE ||
      nt.OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    throw std::runtime_error("no 32-bit PE header");
  }
  return nt.FileHeader;
}

// The manifest resource (RT_MANIFEST 1) that Windows reads when it creates the process.
std::string ManifestOf(const std::wstring& path) {
  HMODULE module = LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
  if (module == nullptr) return "";
  std::string text;
  HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data != nullptr) text.assign(static_cast<const char*>(data), SizeofResource(module, found));
  FreeLibrary(module);
  return text;
}

// The text between <name ...> and </name>; empty when the element is missing or not closed.
std::string Element(const std::string& xml, const std::string& name) {
  const std::size_t open = xml.find("<" + name);
  if (open == std::string::npos) return "";
  const std::size_t close = xml.find("</" + name + ">", open);
  if (close == std::string::npos) return "";
  return xml.substr(open, close - open);
}

TEST(ExeFlags, QuorvelExeIsLargeAddressAware) {
  const IMAGE_FILE_HEADER header = FileHeaderOf(QuorvelExe());
  EXPECT_NE(header.Characteristics & IMAGE_FILE_LARGE_ADDRESS_AWARE, 0)
      << "a 32-bit process on 64-bit Windows keeps 2 GB of address space instead of 4";
}

TEST(ExeFlags, QuorvelExeRunsAsInvokerWithoutVirtualization) {
  const std::string manifest = ManifestOf(QuorvelExe());
  ASSERT_FALSE(manifest.empty()) << "quorvel.exe carries no manifest";
  // The level counts only inside trustInfo's security, requested privileges.
  const std::string privileges =
      Element(Element(Element(manifest, "trustInfo"), "security"), "requestedPrivileges");
  ASSERT_FALSE(privileges.empty()) << "no trustInfo with requested privileges:\n" << manifest;
  const std::size_t level = privileges.find("<requestedExecutionLevel");
  ASSERT_NE(level, std::string::npos) << privileges;
  const std::string element = privileges.substr(level, privileges.find('>', level) - level);
  EXPECT_NE(element.find("level=\"asInvoker\""), std::string::npos) << element;
  EXPECT_NE(element.find("uiAccess=\"false\""), std::string::npos) << element;
}

}  // namespace
}  // namespace quorvel::testing
