#include <windows.h>

#include "platform/errors.h"
#include "platform/file_system.h"
#include "platform/win32/handles.h"

namespace quorvel {

namespace {
struct FindTraits {
  static HANDLE Null() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE h) { FindClose(h); }
};
using OwnedFind = win32::Owned<HANDLE, FindTraits>;

// An empty floppy or card-reader drive must fail the call, not stop the program with the
// system's "insert a disk" box.
class NoCriticalErrorBox {
 public:
  NoCriticalErrorBox() { SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_); }
  ~NoCriticalErrorBox() { SetThreadErrorMode(old_, nullptr); }
  NoCriticalErrorBox(const NoCriticalErrorBox&) = delete;
  NoCriticalErrorBox& operator=(const NoCriticalErrorBox&) = delete;

 private:
  DWORD old_ = 0;
};
}  // namespace

uint32_t GetShortPathNameA(const char* longPath, char* buffer, uint32_t bufferSize) {
  NoCriticalErrorBox quiet;
  return ::GetShortPathNameA(longPath, buffer, bufferSize);
}

Text FindEntryName(TextView path, int32_t attributeMask) {
  // FindFirstFile fails on a trailing separator and on a root, and would take "*" and "?" as
  // wildcards; none of these names one entry.
  if (path.empty() || path.back() == u'\\' || path.find_first_of(u"*?") != TextView::npos) {
    return Text();
  }
  Text pattern(path);
  WIN32_FIND_DATAW found = {};
  NoCriticalErrorBox quiet;
  OwnedFind search(FindFirstFileW(win32::Wide(pattern), &found));
  if (!search) {
    switch (GetLastError()) {
      case ERROR_NOT_READY: throw RuntimeError(kErrDiskNotReady);
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION:
      case ERROR_LOCK_VIOLATION: throw RuntimeError(kErrPathFileAccess);
      default:
        // Not found in all its forms: no such file, folder, drive, server or share, or a text
        // that is no valid path.
        return Text();
    }
  }
  constexpr DWORD kSpecial =
      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  do {
    if ((found.dwFileAttributes & kSpecial & ~static_cast<DWORD>(attributeMask)) == 0) {
      return Text(reinterpret_cast<const char16_t*>(found.cFileName));
    }
  } while (FindNextFileW(search.get(), &found));
  return Text();
}

}  // namespace quorvel
