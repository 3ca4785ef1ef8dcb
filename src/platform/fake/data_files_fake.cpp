/*
 * Keeps the program's files and folders in memory under g_mutex, comparing paths without regard to
 * ASCII case. Every call that changes the disk first passes Step, where a scripted count of steps
 * can end the program by throwing Killed, so a test can cut a write, move, delete or folder change
 * at any point. The DataFiles helpers let tests plant and inspect files without counting steps.
 */
#include "platform/data_files.h"

#include <algorithm>
#include <mutex>

#include "platform/fake/fake.h"

namespace quorvel::data_files {

namespace {
// The program writes from a thread of its own; tests look only once it is done.
std::mutex g_mutex;

// Only A to Z are folded; other characters compare as they are.
Text Lower(TextView text) {
  Text out(text);
  for (char16_t& c : out) {
    if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
  }
  return out;
}

fake::DataFiles& Files() { return fake::state().dataFiles; }

std::map<Text, std::vector<uint8_t>>::iterator FindFile(TextView path) {
  auto& files = Files().files;
  const Text key = Lower(path);
  return std::find_if(files.begin(), files.end(),
                      [&](const auto& f) { return Lower(f.first) == key; });
}

bool HasFolder(TextView path) {
  const Text key = Lower(path);
  // The local application data folder always exists, so the program's own folder can be made in
  // it.
  if (key == Lower(Files().localAppData)) return true;
  for (const Text& f : Files().folders) {
    if (Lower(f) == key) return true;
  }
  return false;
}

Text FolderOf(TextView path) {
  const std::size_t slash = path.rfind(u'\\');
  return slash == TextView::npos ? Text() : Text(path.substr(0, slash));
}

// One step that changes the disk; the program may be killed before it.
void Step() {
  // With stepsBeforeKill 2, two steps pass and the third throws; it is then set to -1, so each
  // setting kills once.
  fake::DataFiles& files = Files();
  ++files.steps;
  if (files.stepsBeforeKill == 0) {
    files.stepsBeforeKill = -1;
    throw fake::Killed{};
  }
  if (files.stepsBeforeKill > 0) --files.stepsBeforeKill;
}

void Store(TextView path, std::vector<uint8_t> bytes) {
  auto it = FindFile(path);
  if (it != Files().files.end()) {
    it->second = std::move(bytes);
  } else {
    Files().files.emplace(Text(path), std::move(bytes));
  }
}
}  // namespace

Text LocalAppDataFolder() { return Files().localAppData; }

bool MakeFolder(TextView path) {
  std::lock_guard lock(g_mutex);
  if (HasFolder(path)) return true;
  // Only one level is made: the parent must exist already.
  if (!HasFolder(FolderOf(path))) return false;
  Step();
  Files().folders.insert(Text(path));
  return true;
}

bool FolderExists(TextView path) {
  std::lock_guard lock(g_mutex);
  return HasFolder(path);
}

bool RemoveEmptyFolder(TextView path) {
  std::lock_guard lock(g_mutex);
  if (!HasFolder(path)) return false;
  const Text key = Lower(path);
  for (const auto& f : Files().files) {
    // A folder counts as empty when no file lies directly in it.
    if (Lower(FolderOf(f.first)) == key) return false;
  }
  Step();
  std::erase_if(Files().folders, [&](const Text& f) { return Lower(f) == key; });
  return true;
}

std::vector<Text> FileNames(TextView folder) {
  std::lock_guard lock(g_mutex);
  std::vector<Text> names;
  const Text key = Lower(folder);
  for (const auto& f : Files().files) {
    // The name starts after the folder and one backslash, so folder is expected without a trailing
    // one.
    if (Lower(FolderOf(f.first)) == key) names.push_back(f.first.substr(folder.size() + 1));
  }
  return names;
}

std::optional<std::vector<uint8_t>> ReadWhole(TextView path, std::size_t maxSize) {
  std::lock_guard lock(g_mutex);
  auto it = FindFile(path);
  if (it == Files().files.end() || it->second.size() > maxSize) return std::nullopt;
  return it->second;
}

bool WriteWhole(TextView path, const std::vector<uint8_t>& bytes) {
  std::lock_guard lock(g_mutex);
  // Fails before any step, so a full disk leaves neither a partial file nor a changed target.
  if (!HasFolder(FolderOf(path)) || Files().failWrites) return false;
  const Text partial = Text(path) + kPartialSuffix;
  // A kill here leaves nothing; at the second step a half-written partial file; at the third the
  // whole partial file, with path still holding its old bytes.
  Step();
  Store(partial, std::vector<uint8_t>(bytes.begin(), bytes.begin() + bytes.size() / 2));
  Step();
  Store(partial, bytes);
  Files().bytesWritten += bytes.size();
  Step();
  Files().files.erase(FindFile(partial));
  Store(path, bytes);
  return true;
}

bool MoveAside(TextView from, TextView to) {
  std::lock_guard lock(g_mutex);
  auto it = FindFile(from);
  // Never replaces: an existing target fails without taking a step.
  if (it == Files().files.end() || FindFile(to) != Files().files.end()) return false;
  Step();
  std::vector<uint8_t> bytes = std::move(it->second);
  Files().files.erase(it);
  Store(to, std::move(bytes));
  return true;
}

bool Remove(TextView path) {
  std::lock_guard lock(g_mutex);
  auto it = FindFile(path);
  // A missing file counts as removed and takes no step.
  if (it == Files().files.end()) return true;
  Step();
  Files().files.erase(it);
  return true;
}

}  // namespace quorvel::data_files

namespace quorvel::fake {

bool DataFiles::Has(TextView path) const { return Get(path) != nullptr; }

const std::vector<uint8_t>* DataFiles::Get(TextView path) const {
  const Text key = data_files::Lower(path);
  for (const auto& f : files) {
    if (data_files::Lower(f.first) == key) return &f.second;
  }
  return nullptr;
}

// Also records the file's direct folder, so a planted file's folder exists for the program.
void DataFiles::Put(TextView path, std::vector<uint8_t> bytes) {
  const std::size_t slash = path.rfind(u'\\');
  if (slash != TextView::npos) folders.insert(Text(path.substr(0, slash)));
  for (auto& f : files) {
    if (data_files::Lower(f.first) == data_files::Lower(path)) {
      f.second = std::move(bytes);
      return;
    }
  }
  files.emplace(Text(path), std::move(bytes));
}

std::vector<Text> DataFiles::NamesIn(TextView folder) const {
  std::vector<Text> names;
  for (const auto& f : files) {
    if (data_files::Lower(data_files::FolderOf(f.first)) == data_files::Lower(folder)) {
      names.push_back(f.first.substr(folder.size() + 1));
    }
  }
  // Sorted here, so tests can compare lists directly.
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace quorvel::fake
