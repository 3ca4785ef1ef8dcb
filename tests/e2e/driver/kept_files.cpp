// The files Quorvel keeps under the user's local application data, read and broken from outside,
// and a Quorvel killed the hard way.
#include <shlobj.h>

#include <atomic>
#include <cstdio>

#include "driver/driver.h"

namespace quorvel::e2e {

std::wstring KeptFolder() {
  PWSTR path = nullptr;
  std::wstring folder;
  if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, 0, nullptr, &path)) && path) {
    folder = path;
  }
  CoTaskMemFree(path);
  if (folder.empty()) throw DriverError("the system does not know the local application data folder");
  return folder + L"\\Quorvel";
}

bool KeptFolderExists() {
  const DWORD attributes = GetFileAttributesW(KeptFolder().c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::vector<KeptFile> KeptFiles() {
  std::vector<KeptFile> files;
  const std::wstring folder = KeptFolder();
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
    KeptFile file;
    file.name = found.cFileName;
    file.size = (uint64_t{found.nFileSizeHigh} << 32) | found.nFileSizeLow;
    file.written = (uint64_t{found.ftLastWriteTime.dwHighDateTime} << 32) |
                   found.ftLastWriteTime.dwLowDateTime;
    files.push_back(file);
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

Bytes ReadKeptFile(const std::wstring& name) {
  FILE* in = _wfopen((KeptFolder() + L"\\" + name).c_str(), L"rb");
  if (in == nullptr) throw DriverError("cannot read the kept file " + Utf8(name));
  Bytes bytes;
  uint8_t buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) bytes.insert(bytes.end(), buffer, buffer + n);
  std::fclose(in);
  return bytes;
}

void WriteKeptFile(const std::wstring& name, const Bytes& bytes) {
  CreateDirectoryW(KeptFolder().c_str(), nullptr);
  FILE* out = _wfopen((KeptFolder() + L"\\" + name).c_str(), L"wb");
  if (out == nullptr) throw DriverError("cannot write the kept file " + Utf8(name));
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
}

void RemoveKeptFolder() {
  const std::wstring folder = KeptFolder();
  for (const KeptFile& file : KeptFiles()) DeleteFileW((folder + L"\\" + file.name).c_str());
  RemoveDirectoryW(folder.c_str());
  if (KeptFolderExists()) throw DriverError("the kept folder survived its removal");
}

void KillWithSigkill(Quorvel& quorvel) {
  // The Linux process of quorvel.exe in this session's own Wine prefix (the test session runs one
  // Quorvel at a time; other sessions on the machine have prefixes of their own), killed by its
  // id, as a power cut or the task manager would end it: no handler of its runs.
  RunOnLinux(
      "for p in /proc/[0-9]*; do "
      "grep -qaz \"^WINEPREFIX=$WINEPREFIX$\" $p/environ 2>/dev/null && "
      "grep -qa 'quorvel.exe' $p/cmdline 2>/dev/null && kill -9 ${p#/proc/}; "
      "done; true");
  if (!quorvel.WaitForExit(5000)) throw DriverError("quorvel.exe outlived SIGKILL by 5 s");
}

}  // namespace quorvel::e2e
