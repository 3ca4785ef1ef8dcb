#include "contract/data_files_harness.h"
#include "win32/scratch.h"

namespace quorvel::harness {

DataScratch::DataScratch() {
  auto folder = std::make_shared<testing::ScratchFolder>(u"Quorvel Data Files");
  path_ = folder->Path();
  folder_ = std::move(folder);
}
DataScratch::~DataScratch() = default;

}  // namespace quorvel::harness
