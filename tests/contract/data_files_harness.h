#pragma once
// A fresh, empty folder for one test of the program's own files: in memory for the fake, a real
// one under the temporary folder for the Win32 layer; removed with its content afterwards.

#include <memory>

#include "platform/text.h"

namespace quorvel::harness {

class DataScratch {
 public:
  DataScratch();
  ~DataScratch();
  DataScratch(const DataScratch&) = delete;
  DataScratch& operator=(const DataScratch&) = delete;
  const Text& Path() const { return path_; }

 private:
  Text path_;
  std::shared_ptr<void> folder_;  // the real folder's owner, where there is one
};

}  // namespace quorvel::harness
