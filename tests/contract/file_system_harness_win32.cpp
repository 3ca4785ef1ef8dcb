#include <windows.h>

#include "contract/file_system_harness.h"
#include "win32/scratch.h"

namespace quorvel::harness {

struct ScratchFolder::Impl {
  testing::ScratchFolder folder{u"Quorvel Contract Tests"};
};

ScratchFolder::ScratchFolder() : impl_(std::make_unique<Impl>()) {}
ScratchFolder::~ScratchFolder() = default;
Text ScratchFolder::Path() const { return impl_->folder.Path(); }

void ScratchFolder::MakeFolder(const Text& relative, int32_t attributes) {
  impl_->folder.MakeFolder(relative, static_cast<DWORD>(attributes));
}
void ScratchFolder::MakeFile(const Text& relative, int32_t attributes) {
  impl_->folder.MakeFile(relative, static_cast<DWORD>(attributes));
}

ScratchKey::ScratchKey() {
  RegDeleteTreeA(HKEY_CURRENT_USER, Path());
  HKEY key = nullptr;
  if (RegCreateKeyExA(HKEY_CURRENT_USER, Path(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                      nullptr) == ERROR_SUCCESS) {
    RegCloseKey(key);
  }
}
ScratchKey::~ScratchKey() { RegDeleteTreeA(HKEY_CURRENT_USER, Path()); }

}  // namespace quorvel::harness
