// The About box over the real Win32 toolkit. This test program carries quorvel.exe's resource
// script, so its own version resource and manifest are the program's.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "about/frm_about.h"
#include "platform/win32/version_win32.h"
#include "win32/form_driver.h"
#include "win32/here.h"
#include "win32/layout_check.h"

namespace quorvel::testing {
namespace {

// TearDown discards the About form and pumps once, so its window is gone before the next test
// opens one.
class AboutBox : public ::testing::Test {
 protected:
  void TearDown() override {
    frmAbout().Discard();
    PumpOnce();
  }

  // Goes through the menu's click handler, as the user would, and pumps once so the dialog exists
  // and is shown before its handle is returned.
  static HWND Open() {
    mnuAbout_Click();
    PumpOnce();
    return win32::ToHwnd(frmAbout().hWnd());
  }

  // Compares doubled centres to avoid halving: on a 1920-pixel screen a 194-pixel-wide window at
  // 863..1057 sums to 1920. The tolerance of 1 allows for an odd leftover pixel.
  static void ExpectCentred(HWND dialog) {
    RECT r;
    GetWindowRect(dialog, &r);
    EXPECT_LE(std::abs((r.left + r.right) - GetSystemMetrics(SM_CXSCREEN)), 1);
    EXPECT_LE(std::abs((r.top + r.bottom) - GetSystemMetrics(SM_CYSCREEN)), 1);
  }
};

// A module loaded as data, for its resources alone.
class ResourceModule {
 public:
  // Loading as a data file and image resource runs none of the module's code but lets
  // FindResourceW and friends read its resources; the destructor frees only a module that loaded,
  // and copying is deleted so FreeLibrary runs once.
  explicit ResourceModule(const std::wstring& path)
      : module_(LoadLibraryExW(path.c_str(), nullptr,
                               LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE)) {}
  ~ResourceModule() {
    if (module_ != nullptr) FreeLibrary(module_);
  }
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;
  HMODULE get() const { return module_; }

 private:
  HMODULE module_;
};

// qvdriver.exe carries no version resource, so every field ModuleVersion returns is expected to be
// zero.
TEST(VersionResource, QuorvelExeCarriesVersion107AndTheDriverNone) {
  ResourceModule quorvel(Here() + L"quorvel.exe");
  ASSERT_NE(quorvel.get(), nullptr);
  win32::FileVersion v = win32::ModuleVersion(quorvel.get());
  EXPECT_EQ(v.major, 1);
  EXPECT_EQ(v.minor, 0);
  EXPECT_EQ(v.revision, 7);
  ResourceModule driver(Here() + L"qvdriver.exe");
  ASSERT_NE(driver.get(), nullptr);
  win32::FileVersion none = win32::ModuleVersion(driver.get());
  EXPECT_EQ(none.major + none.minor + none.revision, 0);
}

// Bytes that end where a page ends, before one that cannot be read: a read past them faults.
class AtPageEnd {
 public:
  // Reserves two pages and makes the second inaccessible, then copies the bytes so that their last
  // one is the first page's last byte. With 900 bytes, data_ is base_ + 3196; a read of even one
  // byte past the end faults. bytes must not exceed one page.
  explicit AtPageEnd(const std::vector<unsigned char>& bytes) {
    base_ = static_cast<unsigned char*>(
        VirtualAlloc(nullptr, 2 * kPage, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE));
    DWORD old = 0;
    VirtualProtect(base_ + kPage, kPage, PAGE_NOACCESS, &old);
    data_ = base_ + kPage - bytes.size();
    std::copy(bytes.begin(), bytes.end(), data_);
  }
  ~AtPageEnd() { VirtualFree(base_, 0, MEM_RELEASE); }
  AtPageEnd(const AtPageEnd&) = delete;
  AtPageEnd& operator=(const AtPageEnd&) = delete;
  const unsigned char* data() const { return data_; }

 private:
  static constexpr std::size_t kPage = 4096;
  unsigned char* base_ = nullptr;
  unsigned char* data_ = nullptr;
};

// The program's own block, then the same bytes spoiled one way at a time: each gives zeros.
TEST(VersionResource, AMalformedBlockGivesZerosWithoutReadingPastItsEnd) {
  // A null module means this test program, which carries quorvel.exe's resource script; type 16 is
  // RT_VERSION.
  HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(VS_VERSION_INFO), MAKEINTRESOURCEW(16));
  ASSERT_NE(found, nullptr);
  const auto* data = static_cast<const unsigned char*>(LockResource(LoadResource(nullptr, found)));
  const std::vector<unsigned char> good(data, data + SizeofResource(nullptr, found));
  // The block must fit in one page for AtPageEnd to place it.
  ASSERT_LT(good.size(), 4096u);
  // The unspoiled block still parses when it sits at a page end, so the zeros below come from the
  // spoiling, not from the placement.
  EXPECT_EQ(win32::ParseVersionInfo(AtPageEnd(good).data(), good.size()).revision, 7);
  constexpr std::size_t kFixedAt = 40;  // 6 bytes of header, 32 of key, 2 of padding
  // A case with keep below the full size only truncates and ignores at and word; a case that keeps
  // every byte only overwrites the 16-bit word at offset at.
  struct Spoiled {
    const char* what;
    std::size_t keep;  // bytes kept from the start
    std::size_t at;    // then a 16-bit word written there, when all are kept
    WORD word;
  };
  const Spoiled cases[] = {
      {"no bytes", 0, 0, 0},
      {"the header alone", 6, 0, 0},
      {"cut inside the key", 20, 0, 0},
      {"cut inside the numbers", kFixedAt + 20, 0, 0},
      {"a length beyond the bytes", good.size(), 0, 0xFFFF},
      {"a length that ends inside the numbers", good.size(), 0, kFixedAt + 12},
      {"a value length too short", good.size(), 2, 12},
      {"another key", good.size(), 6, L'W'},
      {"no signature", good.size(), kFixedAt, 0},
  };
  for (const Spoiled& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<unsigned char> bytes(good.begin(), good.begin() + c.keep);
    // Writes the word in the machine's byte order, replacing two bytes: offset 0 is the block's
    // length, 2 its value length, 6 the key's first character, kFixedAt the signature's low word.
    if (c.keep == good.size()) std::memcpy(bytes.data() + c.at, &c.word, sizeof(c.word));
    AtPageEnd placed(bytes);
    win32::FileVersion v = win32::ParseVersionInfo(placed.data(), bytes.size());
    // A malformed block must give all four fields as zero, with no field set from a partial read.
    EXPECT_EQ(v.major + v.minor + v.revision + v.build, 0);
  }
}

// At 96 DPI there are 15 twips to a pixel: 2820 / 15 = 188 and 2595 / 15 = 173.
TEST_F(AboutBox, ShowsTheVersionCentredWithoutTitleBarOrTaskbarButton) {
  ASSERT_EQ(ScreenDpi(), 96) << "the pixel values below are for 96 DPI";
  HWND dialog = Open();
  ASSERT_TRUE(IsWindowVisible(dialog));
  HWND version = ChildWithText(dialog, L"Version 1.0.7");
  ASSERT_NE(version, nullptr) << "read from this program's own version resource";
  EXPECT_NE(ChildWithText(dialog, L"Quorvel"), nullptr);

  LONG style = GetWindowLongW(dialog, GWL_STYLE);
  // WS_CAPTION combines WS_BORDER and WS_DLGFRAME, so only WS_DLGFRAME remaining means a frame but
  // no title bar.
  EXPECT_EQ(style & WS_CAPTION, WS_DLGFRAME) << "a dialog frame and no title bar";
  EXPECT_EQ(style & (WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX), 0);
  EXPECT_EQ(GetWindowLongW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
  EXPECT_NE(GetWindow(dialog, GW_OWNER), nullptr) << "owned windows have no taskbar button";
  RECT client;
  GetClientRect(dialog, &client);
  EXPECT_EQ(client.right, 188);   // 2820 twips
  EXPECT_EQ(client.bottom, 173);  // 2595 twips
  ExpectCentred(dialog);

  // Centred controls at whole pixels: 922.5 twips is 61.5 pixels.
  HWND ok = ChildWithText(dialog, L"&OK");
  ASSERT_NE(ok, nullptr);
  RECT r = ClientRectOf(ok);
  // The button is 65 pixels wide: 62 + 65 = 127 leaves 61 pixels on the right, so a centre at 61.5
  // rounds its left edge up to 62.
  EXPECT_EQ(r.left, 62);
  EXPECT_EQ(r.top, 136);
  EXPECT_EQ(r.right - r.left, 65);
  EXPECT_EQ(r.bottom - r.top, 25);
  EXPECT_EQ(GetWindowLongW(ok, GWL_STYLE) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // Focus on the default button is what lets the Enter and Escape cases below reach it through
  // PressKey.
  EXPECT_EQ(GetFocus(), ok);
  RECT v = ClientRectOf(version);
  EXPECT_LE(std::abs((v.left + v.right) - 188), 1) << "centred at the width of its caption";
}

// Run at every DPI by the DpiLayout test, with a picture at each.
TEST_F(AboutBox, CaptionsKeepInsideTheirPlacesAtAnyDpi) {
  HWND dialog = Open();
  ExpectCaptionsInsideAndLabelsApart(dialog);
  SaveDialogPicture(dialog, L"about");
}

struct CloseCase {
  const char* name;
  void (*close)(HWND dialog);
  // Prints the name alone, so a failing case is reported by name rather than by the bytes of its
  // function pointer.
  friend void PrintTo(const CloseCase& c, std::ostream* os) { *os << c.name; }
};

class AboutBoxCloses : public AboutBox, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(AboutBoxCloses, AndReopensAtTheCentre) {
  HWND dialog = Open();
  // Moves the dialog off centre first, so a centred reopening shows it was placed afresh rather
  // than kept where it was.
  SetWindowPos(dialog, nullptr, 5, 5, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  GetParam().close(dialog);
  // Closing destroys the window; the form must also report itself unloaded, not merely hidden.
  ASSERT_TRUE(PumpUntil([&] { return !IsWindow(dialog); }));
  EXPECT_FALSE(frmAbout().IsLoaded());

  HWND again = Open();
  EXPECT_TRUE(IsWindowVisible(again));
  ExpectCentred(again);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, AboutBoxCloses,
    ::testing::Values(CloseCase{"Enter", [](HWND) { PressKey(VK_RETURN); }},
                      CloseCase{"Escape", [](HWND) { PressKey(VK_ESCAPE); }},
                      CloseCase{"ClickOK",
                                [](HWND d) {
                                  SendMessageW(ChildWithText(d, L"&OK"), BM_CLICK, 0, 0);
                                }}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// moves states whether the gesture must drag the dialog; down and up are the SendInput button
// flags for the press and the release.
struct DragCase {
  const char* name;
  const wchar_t* from;  // the control's text; "" for the background
  DWORD down, up;
  bool moves;
  friend void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }
};

class AboutBoxDrag : public AboutBox, public ::testing::WithParamInterface<DragCase> {};

TEST_P(AboutBoxDrag, FollowsTheMouseOnlyFromALabelWithTheLeftButton) {
  HWND dialog = Open();
  POINT p = {6, 6};  // a corner of the background, away from every control
  ClientToScreen(dialog, &p);
  if (*GetParam().from != L'\0') {
    HWND from = ChildWithText(dialog, GetParam().from);
    ASSERT_NE(from, nullptr);
    p = CentreOf(from);
  }
  RECT before;
  GetWindowRect(dialog, &before);
  std::vector<MouseStep> gesture = {{p, 0}, {p, GetParam().down}};
  // Four moves of 10 by 8 pixels follow the press, and the release lands at +40, +32.
  for (int step = 1; step <= 4; ++step) gesture.push_back({{p.x + 10 * step, p.y + 8 * step}, 0});
  gesture.push_back({{p.x + 40, p.y + 32}, GetParam().up});
  PlayMouse(gesture);
  // For ButtonLeft the release comes 40 pixels away from the button, so the press must not count
  // as a click that closes the dialog.
  ASSERT_TRUE(IsWindow(dialog)) << "the button was not clicked: it was released elsewhere";
  RECT after;
  GetWindowRect(dialog, &after);
  if (GetParam().moves) {
    // The loop starts at the first move with the button held, one step after the press.
    EXPECT_EQ(after.left - before.left, 30);
    EXPECT_EQ(after.top - before.top, 24);
    // The drag moves the window without resizing it.
    EXPECT_EQ(after.right - after.left, before.right - before.left);
  } else {
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top);
  }
}

// Left presses on the background and on either label drag the dialog; a right press on a label and
// a left press on the OK button leave it in place.
INSTANTIATE_TEST_SUITE_P(
    Gestures, AboutBoxDrag,
    ::testing::Values(
        DragCase{"BackgroundLeft", L"", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, true},
        DragCase{"LabelLeft", L"Version 1.0.7", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, true},
        DragCase{"NameLeft", L"Quorvel", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, true},
        DragCase{"LabelRight", L"Version 1.0.7", MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP,
                 false},
        DragCase{"ButtonLeft", L"&OK", MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP, false}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return info.param.name; });

// A second Open while the form is loaded returns the same window, still visible, rather than
// creating a new one.
TEST_F(AboutBox, ASecondShowKeepsTheSameWindow) {
  HWND dialog = Open();
  EXPECT_EQ(Open(), dialog);
  EXPECT_TRUE(IsWindowVisible(dialog));
}

}  // namespace
}  // namespace quorvel::testing
