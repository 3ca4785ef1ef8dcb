#include <algorithm>
#include <cstring>
#include <string>

#include "platform/errors.h"
#include "platform/fake/fake.h"
#include "platform/file_system.h"

namespace quorvel {
namespace fake {

namespace {

// The fake's names compare as the Latin-1 code page folds them.
char16_t Fold(char16_t c) {
  if (c >= u'a' && c <= u'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  return c;
}

bool SameName(TextView a, TextView b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(),
                    [](char16_t x, char16_t y) { return Fold(x) == Fold(y); });
}

bool Invalid83Char(char16_t c) {
  return c < 32 || TextView(u" \"*+,/:;<=>?[\\]|").find(c) != TextView::npos;
}

// A name that needs no alias: 1 to 8 characters, optionally a dot and 1 to 3 more.
bool IsValid83(TextView name) {
  std::size_t dot = name.find(u'.');
  TextView base = name.substr(0, dot);
  TextView ext = dot == TextView::npos ? TextView() : name.substr(dot + 1);
  if (base.empty() || base.size() > 8 || ext.size() > 3) return false;
  if (dot != TextView::npos && ext.empty()) return false;
  return std::none_of(name.begin(), name.end(),
                      [](char16_t c) { return c == u'.' ? false : Invalid83Char(c); }) &&
         ext.find(u'.') == TextView::npos;
}

Text MakeAlias(TextView name, const std::vector<FileEntry>& siblings) {
  std::size_t dot = name.rfind(u'.');
  auto squeeze = [](TextView part, std::size_t most) {
    Text out;
    for (char16_t c : part) {
      if (out.size() == most) break;
      if (c == u' ' || c == u'.') continue;
      out += Invalid83Char(c) ? u'_' : Fold(c);
    }
    return out;
  };
  Text base = squeeze(name.substr(0, dot), 6);
  Text ext = dot == TextView::npos ? Text() : squeeze(name.substr(dot + 1), 3);
  for (int n = 1;; ++n) {
    std::string digits = std::to_string(n);
    Text alias =
        Left(base, 7 - digits.size()) + u"~" + FromUtf8(digits) + (ext.empty() ? u"" : u"." + ext);
    bool taken = std::any_of(siblings.begin(), siblings.end(), [&](const FileEntry& e) {
      return SameName(e.name, alias) || SameName(e.shortName, alias);
    });
    if (!taken) return alias;
  }
}

// "X:\a\b" as its drive letter and components; only drive paths are known to the fake.
struct Parsed {
  char16_t drive = 0;
  std::vector<Text> parts;
  bool ok = false;
};

Parsed Parse(TextView path) {
  Parsed p;
  if (path.size() < 3 || path[1] != u':' || path[2] != u'\\') return p;
  p.drive = Fold(path[0]);
  if (p.drive < u'A' || p.drive > u'Z') return p;
  if (path.size() == 3) {
    p.ok = true;  // the root
    return p;
  }
  std::size_t start = 3;
  while (true) {
    std::size_t sep = path.find(u'\\', start);
    Text part(path.substr(start, sep == TextView::npos ? TextView::npos : sep - start));
    if (part.empty() || part == u"." || part == u"..") return p;
    p.parts.push_back(std::move(part));
    if (sep == TextView::npos) break;
    start = sep + 1;
  }
  p.ok = true;
  return p;
}

FileEntry* Child(FileEntry& folder, TextView name) {
  for (FileEntry& e : folder.children) {
    if (SameName(e.name, name) || (!e.shortName.empty() && SameName(e.shortName, name))) return &e;
  }
  return nullptr;
}

// The entries along a path, root first; empty when some component is missing.
std::vector<FileEntry*> Walk(FileSystem& fs, const Parsed& p) {
  std::vector<FileEntry*> chain;
  auto drive = fs.drives.find(p.drive);
  if (!p.ok || drive == fs.drives.end()) return chain;
  chain.push_back(&drive->second);
  for (const Text& part : p.parts) {
    if (!chain.back()->IsFolder()) return {};
    FileEntry* next = Child(*chain.back(), part);
    if (next == nullptr) return {};
    chain.push_back(next);
  }
  return chain;
}

}  // namespace

bool FileEntry::IsFolder() const { return (attributes & kAttrDirectory) != 0; }

FileSystem::FileSystem() {
  drives[u'C'] = FileEntry{u"", u"", kAttrDirectory, {}};
  AddFile(appFolder + u"\\" + exeName + u".exe");
}

void FileSystem::AddFolder(TextView path, int32_t attributes, std::optional<Text> shortName) {
  Add(path, attributes | kAttrDirectory, std::move(shortName));
}

void FileSystem::AddFile(TextView path, int32_t attributes, std::optional<Text> shortName) {
  Add(path, attributes & ~kAttrDirectory, std::move(shortName));
}

void FileSystem::Add(TextView path, int32_t attributes, std::optional<Text> shortName) {
  Parsed p = Parse(path);
  if (!p.ok || p.parts.empty()) throw std::logic_error("not a drive path: " + ToUtf8(path));
  FileEntry* folder =
      &drives.try_emplace(p.drive, FileEntry{u"", u"", kAttrDirectory, {}}).first->second;
  for (std::size_t i = 0; i < p.parts.size(); ++i) {
    const Text& name = p.parts[i];
    bool last = i + 1 == p.parts.size();
    if (FileEntry* existing = Child(*folder, name)) {
      if (last) throw std::logic_error("exists already: " + ToUtf8(path));
      folder = existing;
      continue;
    }
    FileEntry entry;
    entry.name = name;
    entry.attributes = last ? attributes : kAttrDirectory;
    entry.shortName = last && shortName ? *shortName
                      : IsValid83(name) ? Text()
                                        : MakeAlias(name, folder->children);
    folder->children.push_back(std::move(entry));
    folder = &folder->children.back();
  }
}

bool FileSystem::Remove(TextView path) {
  Parsed p = Parse(path);
  std::vector<FileEntry*> chain = Walk(*this, p);
  if (chain.size() < 2) return false;
  auto& siblings = chain[chain.size() - 2]->children;
  const FileEntry* target = chain.back();
  siblings.erase(std::find_if(siblings.begin(), siblings.end(),
                              [target](const FileEntry& e) { return &e == target; }));
  return true;
}

const FileEntry* FileSystem::Find(TextView path) const {
  std::vector<FileEntry*> chain = Walk(const_cast<FileSystem&>(*this), Parse(path));
  return chain.empty() ? nullptr : chain.back();
}

}  // namespace fake

uint32_t GetShortPathNameA(const char* longPath, char* buffer, uint32_t bufferSize) {
  fake::FileSystem& fs = fake::state().files;
  Text path = FromAnsi(longPath == nullptr ? "" : longPath);
  fake::Parsed p = fake::Parse(path);
  if (!p.ok || fs.drivesNotReady.count(p.drive)) return 0;
  std::vector<fake::FileEntry*> chain = fake::Walk(fs, p);
  if (chain.empty()) return 0;
  Text shortForm = path.substr(0, 3);
  for (std::size_t i = 0; i < p.parts.size(); ++i) {
    const fake::FileEntry& e = *chain[i + 1];
    if (i > 0) shortForm += u'\\';
    shortForm += fake::IsValid83(p.parts[i]) ? p.parts[i]
                 : e.shortName.empty()       ? e.name
                                             : e.shortName;
  }
  std::string ansi = ToAnsi(shortForm);
  auto needed = static_cast<uint32_t>(ansi.size() + 1);
  if (needed > bufferSize) return needed;
  std::memcpy(buffer, ansi.c_str(), needed);
  return needed - 1;
}

Text FindEntryName(TextView path, int32_t attributeMask) {
  fake::FileSystem& fs = fake::state().files;
  fs.lookups.push_back(fake::FileSystem::Lookup{Text(path), attributeMask});
  if (path.find_first_of(u"*?") != TextView::npos) return Text();
  fake::Parsed p = fake::Parse(path);
  if (!p.ok || p.parts.empty()) return Text();
  if (fs.drivesNotReady.count(p.drive)) throw RuntimeError(kErrDiskNotReady);
  std::vector<fake::FileEntry*> chain = fake::Walk(fs, p);
  if (chain.empty()) return Text();
  const fake::FileEntry& e = *chain.back();
  int32_t special = e.attributes & (kAttrHidden | kAttrSystem | kAttrDirectory);
  return (special & ~attributeMask) == 0 ? e.name : Text();
}

}  // namespace quorvel
