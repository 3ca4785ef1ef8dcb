#pragma once
// A folder and a registry key of the world for one test of the file-system and registry
// contract: in memory for the fake, real ones for the Win32 layer.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/text.h"

namespace quorvel::harness {

// A fresh folder whose path has spaces and long names; removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder();
  ~ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // The long form, without a trailing "\".
  Text Path() const;
  // Below the folder; attributes from platform/file_system.h.
  void MakeFolder(const Text& relative, int32_t attributes = 0);
  void MakeFile(const Text& relative, int32_t attributes = 0);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// A fresh, empty key under HKEY_CURRENT_USER; deleted afterwards.
class ScratchKey {
 public:
  ScratchKey();
  ~ScratchKey();
  ScratchKey(const ScratchKey&) = delete;
  ScratchKey& operator=(const ScratchKey&) = delete;
  const char* Path() const { return "Software\\Quorvel Contract Tests"; }
};

}  // namespace quorvel::harness
