#pragma once
// Real folders and registry keys for one test, removed with everything in them afterwards.

#include <windows.h>

#include <stdexcept>
#include <string>

#include "platform/text.h"

namespace quorvel::testing {

inline const wchar_t* W(const Text& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

inline void RemoveTree(const Text& path) {
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW(W(path + u"\\*"), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      Text name(reinterpret_cast<const char16_t*>(found.cFileName));
      if (name == u"." || name == u"..") continue;
      Text child = path + u"\\" + name;
      SetFileAttributesW(W(child), FILE_ATTRIBUTE_NORMAL);
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(child);
      } else {
        DeleteFileW(W(child));
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  SetFileAttributesW(W(path), FILE_ATTRIBUTE_NORMAL);
  RemoveDirectoryW(W(path));
}

// A folder under the temporary folder, its name given with spaces in it.
class ScratchFolder {
 public:
  explicit ScratchFolder(const Text& name) {
    wchar_t temp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, temp);
    wchar_t longTemp[MAX_PATH + 1];
    // The temporary folder may be given in its short form; the tests want the stored one.
    DWORD m = GetLongPathNameW(temp, longTemp, MAX_PATH + 1);
    Text base = (m > 0 && m <= MAX_PATH) ? Text(reinterpret_cast<const char16_t*>(longTemp), m)
                                         : Text(reinterpret_cast<const char16_t*>(temp), n);
    path_ = base + name + u" " + FromUtf8(std::to_string(GetCurrentProcessId()));
    RemoveTree(path_);
    if (!CreateDirectoryW(W(path_), nullptr))
      throw std::runtime_error("cannot make the scratch folder");
  }
  ~ScratchFolder() { RemoveTree(path_); }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const Text& Path() const { return path_; }

  // `relative` below the scratch folder; fails when the attributes do not hold afterwards.
  void MakeFolder(const Text& relative, DWORD attributes = 0) {
    Text path = path_ + u"\\" + relative;
    if (!CreateDirectoryW(W(path), nullptr)) throw std::runtime_error("cannot make a folder");
    SetAttributes(path, attributes);
  }
  void MakeFile(const Text& relative, DWORD attributes = 0) {
    Text path = path_ + u"\\" + relative;
    HANDLE file =
        CreateFileW(W(path), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot make a file");
    CloseHandle(file);
    SetAttributes(path, attributes);
  }

 private:
  static void SetAttributes(const Text& path, DWORD attributes) {
    if (attributes == 0) return;
    SetFileAttributesW(W(path), attributes);
    if ((GetFileAttributesW(W(path)) & attributes) != attributes) {
      throw std::runtime_error("the file system keeps no hidden or system attribute here");
    }
  }

  Text path_;
};

}  // namespace quorvel::testing
