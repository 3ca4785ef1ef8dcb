#pragma once
// The in-memory file system: drives of folders and files with long names, 8.3 aliases and
// attributes, and where the program's own file stands in it.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/text.h"

namespace quorvel::fake {

struct FileEntry {
  Text name;       // the long name as stored
  Text shortName;  // the 8.3 alias; empty when the entry has none
  int32_t attributes = 0;
  std::vector<FileEntry> children;
  bool IsFolder() const;
};

struct FileSystem {
  // Drive C: holding the program's file, C:\Program Files\Quorvel\Quorvel.exe.
  FileSystem();

  std::map<char16_t, FileEntry> drives;  // by upper-case letter; the entry is the root
  std::set<char16_t> drivesNotReady;     // a lookup on these fails as on an empty floppy drive

  // Add an entry and every missing folder above it; `attributes` apply to the last component
  // (kAttrDirectory is added for a folder). The alias is made as the file system makes one for a
  // name that is no valid 8.3 name (PROGRA~1), unless given: an empty one means none.
  void AddFolder(TextView path, int32_t attributes = 0, std::optional<Text> shortName = {});
  void AddFile(TextView path, int32_t attributes = 0, std::optional<Text> shortName = {});
  bool Remove(TextView path);
  const FileEntry* Find(TextView path) const;  // by long or short names, in any case

  // Every directory lookup, in order.
  struct Lookup {
    Text path;
    int32_t mask;
  };
  std::vector<Lookup> lookups;

  // What the application reports of itself.
  Text appFolder = u"C:\\Program Files\\Quorvel";
  Text exeName = u"Quorvel";

 private:
  void Add(TextView path, int32_t attributes, std::optional<Text> shortName);
};

}  // namespace quorvel::fake
