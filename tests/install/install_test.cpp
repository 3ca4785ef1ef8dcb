// The MSI installs Quorvel for the user alone, and uninstalling takes back everything it put there,
// with the Run value when it names the installed copy; an upgrade keeps that value. Each test
// starts and ends with no Quorvel installed and no Run value.
// clang-format off
#include <windows.h>
// After windows.h, which they need.
#include <msi.h>
#include <msiquery.h>
#include <objbase.h>
#include <shlobj.h>
#include <shobjidl.h>
// clang-format on

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "version.h"

namespace quorvel::e2e {
namespace {

constexpr DWORD kMsiexecMs = 120000;
constexpr DWORD kDialogMs = 5000;
constexpr wchar_t kUninstallKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
constexpr wchar_t kRunSubKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

std::wstring Upper(std::wstring text) {
  CharUpperBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::wstring Folder(int csidl) {
  wchar_t path[MAX_PATH] = L"";
  if (FAILED(SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path))) {
    throw DriverError("the shell knows no folder " + std::to_string(csidl));
  }
  return path;
}

std::wstring Msi() {
  return Here() + L"package\\quorvel-" + WideOf(QUORVEL_VERSION_TEXT) + L"-win32.msi";
}
// The same exe under an older and a newer product version, which the build makes for these
// tests alone.
std::wstring OlderMsi() { return Here() + L"tests\\install\\quorvel-0.0.1-win32.msi"; }
std::wstring NewerMsi() { return Here() + L"tests\\install\\quorvel-newer-win32.msi"; }
std::wstring InstallDir() { return Folder(CSIDL_LOCAL_APPDATA) + L"\\Programs\\Quorvel"; }
std::wstring InstalledExe() { return InstallDir() + L"\\quorvel.exe"; }
std::wstring StartMenuShortcut() { return Folder(CSIDL_PROGRAMS) + L"\\Quorvel.lnk"; }

// Where Wine's menu builder would have put the shortcut among the host's menus: under the
// XDG_DATA_HOME that ctest gives this test, a folder of its own, so that a file an earlier install
// on the machine left in the real menus cannot fail it.
std::wstring HostMenuEntry() {
  wchar_t dataHome[MAX_PATH] = L"";
  if (GetEnvironmentVariableW(L"XDG_DATA_HOME", dataHome, MAX_PATH) == 0) {
    throw DriverError("XDG_DATA_HOME is not set: run the install test through ctest");
  }
  // Wine's own export, the way back from a Unix path.
  using ToDos = wchar_t*(CDECL*)(const char*);
  auto toDos = reinterpret_cast<ToDos>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
  if (toDos == nullptr) throw DriverError("the host's menus exist only under Wine");
  const std::string unix =
      Utf8(std::wstring(dataHome)) + "/applications/wine/Programs/Quorvel.desktop";
  wchar_t* dos = toDos(unix.c_str());
  if (dos == nullptr) throw DriverError("Wine gives no Windows path for " + unix);
  std::wstring path = dos;
  HeapFree(GetProcessHeap(), 0, dos);
  return path;
}

DWORD Msiexec(const std::wstring& args) {
  wchar_t system[MAX_PATH];
  GetSystemDirectoryW(system, MAX_PATH);
  Process msiexec(std::wstring(system) + L"\\msiexec.exe", args + L" /qn");
  if (!msiexec.WaitForExit(kMsiexecMs)) throw DriverError("msiexec " + Utf8(args) + " did not end");
  return msiexec.ExitCode();
}

std::wstring PackageProperty(const std::wstring& msi, const std::wstring& name) {
  MSIHANDLE db = 0;
  // Read-only: MSIDBOPEN_READONLY is a null pointer of the ANSI build's type.
  if (MsiOpenDatabaseW(msi.c_str(), nullptr, &db) != ERROR_SUCCESS) {
    throw DriverError("cannot open " + UnixPath(msi));
  }
  std::wstring query = L"SELECT `Value` FROM `Property` WHERE `Property` = '" + name + L"'";
  MSIHANDLE view = 0;
  MSIHANDLE record = 0;
  std::wstring value;
  if (MsiDatabaseOpenViewW(db, query.c_str(), &view) == ERROR_SUCCESS &&
      MsiViewExecute(view, 0) == ERROR_SUCCESS && MsiViewFetch(view, &record) == ERROR_SUCCESS) {
    wchar_t text[256] = L"";
    DWORD n = 256;
    MsiRecordGetStringW(record, 1, text, &n);
    value = text;
  }
  if (record != 0) MsiCloseHandle(record);
  if (view != 0) MsiCloseHandle(view);
  MsiCloseHandle(db);
  if (value.empty()) throw DriverError("the MSI has no property " + Utf8(name));
  return value;
}

// Every installed product named Quorvel, of this build or any other.
std::vector<std::wstring> InstalledQuorvels() {
  std::vector<std::wstring> products;
  wchar_t product[39];
  for (DWORD i = 0; MsiEnumProductsW(i, product) == ERROR_SUCCESS; ++i) {
    wchar_t name[64] = L"";
    DWORD n = 64;
    if (MsiGetProductInfoW(product, L"InstalledProductName", name, &n) == ERROR_SUCCESS &&
        std::wstring(name) == L"Quorvel") {
      products.push_back(product);
    }
  }
  return products;
}

// The name the list of installed apps shows for a product; nullopt when it lists none.
std::optional<std::wstring> InstalledAppsEntry(const std::wstring& productCode) {
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    wchar_t name[256] = L"";
    DWORD size = sizeof name;
    if (RegGetValueW(root, (kUninstallKey + productCode).c_str(), L"DisplayName", RRF_RT_REG_SZ,
                     nullptr, name, &size) == ERROR_SUCCESS) {
      return std::wstring(name);
    }
  }
  return std::nullopt;
}

std::wstring ShortcutTarget(const std::wstring& lnk) {
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link)))) {
    throw DriverError("no shell link object");
  }
  std::wstring target;
  IPersistFile* file = nullptr;
  if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
    wchar_t path[MAX_PATH] = L"";
    if (SUCCEEDED(file->Load(lnk.c_str(), STGM_READ)) &&
        SUCCEEDED(link->GetPath(path, MAX_PATH, nullptr, 0))) {
      target = path;
    }
    file->Release();
  }
  link->Release();
  return target;
}

void SetRunValue(const std::wstring& data) {
  auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
  if (RegSetKeyValueW(HKEY_CURRENT_USER, kRunSubKey, L"Quorvel", REG_SZ, data.c_str(), bytes) !=
      ERROR_SUCCESS) {
    throw DriverError("cannot write the Run value");
  }
}

void DeleteRunValue() { RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunSubKey, L"Quorvel"); }

std::optional<std::wstring> RunValue() {
  std::optional<std::string> stored = StoredText(kRunKey, L"Quorvel");
  if (!stored) return std::nullopt;
  return Wide(FromUtf8(*stored));
}

// Whether the Run value names the installed copy, as the program writes it or bare.
bool RunValueNamesTheInstalledCopy() {
  std::optional<std::wstring> run = RunValue();
  if (!run) return false;
  const std::wstring exe = Upper(InstalledExe());
  return Upper(*run) == exe || Upper(*run) == L"\"" + exe + L"\"";
}

// "Load Quorvel on startup" checked in the installed copy's Options, as a person sets it.
void StartWithWindowsFromTheInstalledCopy() {
  Quorvel quorvel(InstalledExe());
  ASSERT_TRUE(quorvel.IconShown()) << "the installed Quorvel shows no icon";
  quorvel.RightClickIcon();
  quorvel.ChooseByAccessKey('o');
  HWND dialog = WaitForTopWindow(L"#32770", L"Options", quorvel.Id(), kDialogMs);
  ASSERT_NE(dialog, nullptr) << "\"&Options...\" showed no dialog";
  std::optional<ChildControl> load = FindControl(dialog, L"Button", L"&Load Quorvel on startup");
  ASSERT_TRUE(load.has_value());
  ClickAt(CentreOf(load->rect));
  PressKeys({VK_RETURN});
  ASSERT_TRUE(WaitUntilClosed(dialog, kDialogMs)) << "OK did not close the Options dialog";
}

class Installer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_HRESULT_SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED));
    ASSERT_TRUE(Exists(Msi())) << "no MSI at " << UnixPath(Msi())
                               << " (the build makes it with wixl, which scripts/setup installs)";
    // A run that failed half way may have left a Quorvel installed.
    Clean();
    ASSERT_TRUE(InstalledQuorvels().empty()) << "a Quorvel from before cannot be uninstalled";
    ASSERT_FALSE(Exists(InstallDir())) << UnixPath(InstallDir()) << " is there before the install";
    productCode_ = PackageProperty(Msi(), L"ProductCode");
    // A shortcut that a run with the menu builder on left in the test's own host menus.
    DeleteFileW(HostMenuEntry().c_str());
  }

  void TearDown() override {
    Clean();
    CoUninitialize();
  }

  static void Clean() {
    for (const std::wstring& product : InstalledQuorvels()) Msiexec(L"/x " + product);
    DeleteRunValue();
    RemoveKeptFolder();
  }

  std::wstring productCode_;
};

TEST_F(Installer, InstallsForTheUserAloneAndUninstallingTakesEverythingBack) {
  const double start = Seconds();
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the install failed";
  const double installed = Seconds();
  ASSERT_TRUE(Exists(InstalledExe())) << "no " << UnixPath(InstalledExe());
  EXPECT_EQ(Upper(ShortcutTarget(StartMenuShortcut())), Upper(InstalledExe()))
      << "the Start menu's Quorvel.lnk does not open the installed exe";
  EXPECT_EQ(InstalledAppsEntry(productCode_), L"Quorvel") << "not in the list of installed apps";

  // Starting with Windows, set as a person sets it: the installed copy writes its own path.
  ASSERT_NO_FATAL_FAILURE(StartWithWindowsFromTheInstalledCopy());
  EXPECT_TRUE(RunValueNamesTheInstalledCopy()) << Utf8(RunValue().value_or(L"(none)"));

  const double uninstalling = Seconds();
  ASSERT_EQ(Msiexec(L"/x \"" + Msi() + L"\""), 0u) << "the uninstall failed";
  const double uninstalled = Seconds();
  EXPECT_FALSE(Exists(InstalledExe()));
  EXPECT_FALSE(Exists(InstallDir())) << "the empty folder stays behind";
  EXPECT_FALSE(Exists(StartMenuShortcut()));
  EXPECT_EQ(InstalledAppsEntry(productCode_), std::nullopt);
  EXPECT_TRUE(InstalledQuorvels().empty());
  EXPECT_EQ(RunValue(), std::nullopt) << "the Run value that named the installed copy stays";
  EXPECT_FALSE(Exists(HostMenuEntry())) << "Wine's menu builder put Quorvel into the host's menus";

  Figure("MSI: install %.2f s, uninstall %.2f s; the whole scenario %.2f s",
              installed - start, uninstalled - uninstalling, Seconds() - start);
}

// Wine runs the old version's removal as if the product went away for good; the value the user
// set must survive it all the same, and go with the last uninstall.
TEST_F(Installer, AnUpgradeKeepsTheRunValueAndTheLastUninstallRemovesIt) {
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the install failed";
  ASSERT_NO_FATAL_FAILURE(StartWithWindowsFromTheInstalledCopy());
  ASSERT_TRUE(RunValueNamesTheInstalledCopy()) << Utf8(RunValue().value_or(L"(none)"));

  const double start = Seconds();
  ASSERT_EQ(Msiexec(L"/i \"" + NewerMsi() + L"\""), 0u) << "the upgrade failed";
  const double upgraded = Seconds();
  EXPECT_EQ(InstalledQuorvels(),
            std::vector<std::wstring>{PackageProperty(NewerMsi(), L"ProductCode")})
      << "the newer version replaces the older";
  EXPECT_TRUE(Exists(InstalledExe())) << "no " << UnixPath(InstalledExe()) << " after the upgrade";
  EXPECT_TRUE(RunValueNamesTheInstalledCopy()) << Utf8(RunValue().value_or(L"(none)"));

  ASSERT_EQ(Msiexec(L"/x \"" + NewerMsi() + L"\""), 0u) << "the uninstall failed";
  EXPECT_EQ(RunValue(), std::nullopt) << "the Run value outlives the program";
  EXPECT_FALSE(Exists(InstalledExe()));
  Figure("MSI: upgrade %.2f s", upgraded - start);
}

// The upgrade writes back only a value that named the installed copy, and never makes one.
struct UpgradeCase {
  const char* name;
  std::optional<std::wstring> (*before)();
};

void PrintTo(const UpgradeCase& c, std::ostream* out) { *out << c.name; }

const UpgradeCase kUpgradeCases[] = {
    {"NoValue", [] { return std::optional<std::wstring>(); }},
    {"AnotherCopyOfQuorvel",
     [] { return std::optional<std::wstring>(L"\"" + Here() + L"quorvel.exe\""); }},
};

class UpgradeLeavesTheRunValue : public Installer,
                                 public ::testing::WithParamInterface<UpgradeCase> {};

TEST_P(UpgradeLeavesTheRunValue, AsItWasWhenItNamesAnythingButTheInstalledCopy) {
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the install failed";
  const std::optional<std::wstring> before = GetParam().before();
  if (before) SetRunValue(*before);
  ASSERT_EQ(Msiexec(L"/i \"" + NewerMsi() + L"\""), 0u) << "the upgrade failed";
  EXPECT_EQ(RunValue(), before);
}

INSTANTIATE_TEST_SUITE_P(Values, UpgradeLeavesTheRunValue, ::testing::ValuesIn(kUpgradeCases),
                         [](const ::testing::TestParamInfo<UpgradeCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(Installer, AnOlderVersionDoesNotInstallOverANewer) {
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the install failed";
  EXPECT_NE(Msiexec(L"/i \"" + OlderMsi() + L"\""), 0u);
  EXPECT_EQ(InstalledQuorvels(), std::vector<std::wstring>{productCode_});
}

// What Quorvel kept (%LOCALAPPDATA%\Quorvel) goes with the program and stays through an upgrade.
TEST_F(Installer, UninstallingRemovesTheKeptHistoryAndAnUpgradeKeepsIt) {
  ASSERT_EQ(Msiexec(L"/i \"" + OlderMsi() + L"\""), 0u) << "the older version's install failed";
  const Bytes kept = {'Q', 'V', 'H', 'I', 1, 0, 42};
  WriteKeptFile(L"index.qvh", kept);
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the upgrade failed";
  EXPECT_EQ(InstalledQuorvels(), std::vector<std::wstring>{productCode_});
  ASSERT_TRUE(KeptFolderExists()) << "the upgrade removed the kept history";
  EXPECT_EQ(ReadKeptFile(L"index.qvh"), kept);
  EXPECT_FALSE(Exists(KeptFolder() + L".upgrading"));

  ASSERT_EQ(Msiexec(L"/x \"" + Msi() + L"\""), 0u) << "the uninstall failed";
  EXPECT_FALSE(KeptFolderExists()) << "the kept history outlived the uninstall";
}

struct RunValueCase {
  const char* name;
  std::wstring (*value)();
  bool removed;
};

void PrintTo(const RunValueCase& c, std::ostream* out) { *out << c.name; }

const RunValueCase kRunValueCases[] = {
    {"TheInstalledCopyBareInCapitals", [] { return Upper(InstalledExe()); }, true},
    {"TheInstalledCopyQuoted", [] { return L"\"" + InstalledExe() + L"\""; }, true},
    {"AnotherCopyOfQuorvel", [] { return L"\"" + Here() + L"quorvel.exe\""; }, false},
};

class UninstallingLeavesTheRunValue : public Installer,
                                      public ::testing::WithParamInterface<RunValueCase> {};

TEST_P(UninstallingLeavesTheRunValue, OnlyWhenItNamesAnythingButTheInstalledCopy) {
  ASSERT_EQ(Msiexec(L"/i \"" + Msi() + L"\""), 0u) << "the install failed";
  const std::wstring value = GetParam().value();
  SetRunValue(value);
  ASSERT_EQ(Msiexec(L"/x \"" + Msi() + L"\""), 0u) << "the uninstall failed";
  if (GetParam().removed) {
    EXPECT_EQ(RunValue(), std::nullopt);
  } else {
    EXPECT_EQ(RunValue(), value);
  }
}

INSTANTIATE_TEST_SUITE_P(Values, UninstallingLeavesTheRunValue, ::testing::ValuesIn(kRunValueCases),
                         [](const ::testing::TestParamInfo<RunValueCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quorvel::e2e
