#include "contract/file_system_harness.h"
#include "platform/fake/fake.h"
#include "platform/file_system.h"

namespace quorvel::harness {

struct ScratchFolder::Impl {
  Text path = u"C:\\Users\\Test User\\AppData\\Local\\Temp\\Quorvel Contract Tests";
};

ScratchFolder::ScratchFolder() : impl_(std::make_unique<Impl>()) {
  fake::state().files.AddFolder(impl_->path);
}
ScratchFolder::~ScratchFolder() { fake::state().files.Remove(impl_->path); }
Text ScratchFolder::Path() const { return impl_->path; }

void ScratchFolder::MakeFolder(const Text& relative, int32_t attributes) {
  fake::state().files.AddFolder(impl_->path + u"\\" + relative, attributes);
}
void ScratchFolder::MakeFile(const Text& relative, int32_t attributes) {
  fake::state().files.AddFile(impl_->path + u"\\" + relative, attributes);
}

ScratchKey::ScratchKey() { fake::state().registry.keys[Path()].clear(); }
ScratchKey::~ScratchKey() {
  // The key and every key below it.
  auto& keys = fake::state().registry.keys;
  std::string path = Path();
  for (auto it = keys.begin(); it != keys.end();) {
    bool below = it->first.size() > path.size() && it->first[path.size()] == '\\';
    it = (it->first == path || (below && it->first.compare(0, path.size(), path) == 0))
             ? keys.erase(it)
             : std::next(it);
  }
}

}  // namespace quorvel::harness
