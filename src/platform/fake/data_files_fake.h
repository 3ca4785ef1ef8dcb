#pragma once
// The program's own files in memory, and the system's data protection as a stand-in that seals
// for one named user. A write can be cut off between any two of its steps, as a program killed
// at that moment would leave the disk.

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "platform/text.h"

namespace quorvel::fake {

// Thrown at the step where the program is killed; no std::exception, so nothing catches it.
struct Killed {};

struct DataFiles {
  Text localAppData = u"C:\\Users\\Test User\\AppData\\Local";
  // By the full path as first written; names compare without regard to case, as on Windows.
  std::map<Text, std::vector<uint8_t>> files;
  std::set<Text> folders;
  // Steps that change the disk (each write is three: the partial file half written, then whole
  // and flushed, then swapped in; a move, a delete, a folder made or removed are one each). The
  // step after `stepsBeforeKill` more throws Killed; negative: never.
  int stepsBeforeKill = -1;
  bool failWrites = false;  // a full disk: every write fails, and leaves nothing behind
  uint64_t bytesWritten = 0;
  int steps = 0;

  // Test helpers; the path is the full one.
  bool Has(TextView path) const;
  const std::vector<uint8_t>* Get(TextView path) const;
  void Put(TextView path, std::vector<uint8_t> bytes);
  // The names of the files in a folder, sorted.
  std::vector<Text> NamesIn(TextView folder) const;
};

struct DataProtection {
  Text user = u"Test User";  // who the program runs as: sealed bytes open for this user alone
  bool refuses = false;      // the system refuses to seal
};

}  // namespace quorvel::fake
