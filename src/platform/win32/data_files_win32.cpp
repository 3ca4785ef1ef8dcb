#include "platform/data_files.h"

#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <new>

#include "platform/win32/handles.h"

namespace quorvel::data_files {

namespace {
using win32::OwnedHandle;
using win32::Wide;

bool WriteAll(HANDLE file, const std::vector<uint8_t>& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data() + done, chunk, &written, nullptr) || written == 0) {
      return false;
    }
    done += written;
  }
  return true;
}
}  // namespace

Text LocalAppDataFolder() {
  PWSTR path = nullptr;
  Text folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path) {
    folder = reinterpret_cast<const char16_t*>(path);
  }
  CoTaskMemFree(path);
  while (!folder.empty() && folder.back() == u'\\') folder.pop_back();
  return folder;
}

bool MakeFolder(TextView path) {
  const Text p(path);
  if (CreateDirectoryW(Wide(p), nullptr)) return true;
  return GetLastError() == ERROR_ALREADY_EXISTS && FolderExists(path);
}

bool FolderExists(TextView path) {
  const Text p(path);
  const DWORD attributes = GetFileAttributesW(Wide(p));
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool RemoveEmptyFolder(TextView path) {
  const Text p(path);
  return RemoveDirectoryW(Wide(p)) != 0;
}

std::vector<Text> FileNames(TextView folder) {
  std::vector<Text> names;
  const Text pattern = Text(folder) + u"\\*";
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(Wide(pattern), &found);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      names.emplace_back(reinterpret_cast<const char16_t*>(found.cFileName));
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return names;
}

std::optional<std::vector<uint8_t>> ReadWhole(TextView path, std::size_t maxSize) {
  const Text p(path);
  OwnedHandle file(CreateFileW(Wide(p), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  if (file.get() == INVALID_HANDLE_VALUE) {
    file.release();
    return std::nullopt;
  }
  LARGE_INTEGER size;
  if (!GetFileSizeEx(file.get(), &size) || size.QuadPart < 0 ||
      static_cast<unsigned long long>(size.QuadPart) > maxSize) {
    return std::nullopt;
  }
  std::vector<uint8_t> bytes;
  try {
    bytes.resize(static_cast<std::size_t>(size.QuadPart));
  } catch (const std::bad_alloc&) {
    return std::nullopt;
  }
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 20));
    DWORD read = 0;
    if (!ReadFile(file.get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
      return std::nullopt;
    }
    done += read;
  }
  return bytes;
}

bool WriteWhole(TextView path, const std::vector<uint8_t>& bytes) {
  const Text target(path);
  const Text partial = target + kPartialSuffix;
  {
    OwnedHandle file(CreateFileW(Wide(partial), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
      file.release();
      return false;
    }
    // The data must be on the disk before the name points at it: after a power cut, a swapped
    // name over unwritten blocks would read as a file of zeros.
    if (!WriteAll(file.get(), bytes) || !FlushFileBuffers(file.get())) {
      file.reset();
      DeleteFileW(Wide(partial));
      return false;
    }
  }
  // WRITE_THROUGH: the call returns once the rename itself is on the disk.
  if (!MoveFileExW(Wide(partial), Wide(target),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    DeleteFileW(Wide(partial));
    return false;
  }
  return true;
}

bool MoveAside(TextView from, TextView to) {
  const Text f(from), t(to);
  // No MOVEFILE_REPLACE_EXISTING: a file set aside earlier is never overwritten.
  return MoveFileExW(Wide(f), Wide(t), MOVEFILE_WRITE_THROUGH) != 0;
}

bool Remove(TextView path) {
  const Text p(path);
  if (DeleteFileW(Wide(p))) return true;
  const DWORD error = GetLastError();
  return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
}

}  // namespace quorvel::data_files
