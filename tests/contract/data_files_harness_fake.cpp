#include "contract/data_files_harness.h"
#include "platform/fake/fake.h"

namespace quorvel::harness {

DataScratch::DataScratch() : path_(fake::state().dataFiles.localAppData + u"\\Contract Tests") {
  fake::state().dataFiles = fake::DataFiles{};
  fake::state().dataFiles.folders.insert(path_);
}
DataScratch::~DataScratch() { fake::state().dataFiles = fake::DataFiles{}; }

}  // namespace quorvel::harness
