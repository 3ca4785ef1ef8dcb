#include "fixture.h"

#include <cctype>
#include <cstdio>

namespace quorvel::e2e {
namespace {

// For the whole run: one icon of the suite's own so that a program's exit never waits for the
// tray window to hide, and a first run's state left behind. The suite runs as more than one
// process (the kept history has a ctest entry of its own), so the pictures and figures of the
// run are cleared by scripts/test before ctest, not here, where a later process would delete
// an earlier one's.
class SuiteSession : public ::testing::Environment {
 public:
  void SetUp() override {
    icon_ = std::make_unique<OwnTrayIcon>();
  }
  void TearDown() override {
    icon_.reset();
    ResetStoredState(/*firstStart=*/true);
  }

 private:
  std::unique_ptr<OwnTrayIcon> icon_;
};

[[maybe_unused]] ::testing::Environment* const kSuiteSession =
    ::testing::AddGlobalTestEnvironment(new SuiteSession);

constexpr int kPictureMargin = 30;

std::wstring WideOf(const std::string& ascii) { return std::wstring(ascii.begin(), ascii.end()); }

}  // namespace

void EndToEnd::SetUp() {
  ResetStoredState();
  OtherProgramEmptiesClipboard();
}

void EndToEnd::TearDown() {
  if (HasFailure()) {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name = L"failed-" + WideOf(TestNameOf(std::string(test->test_suite_name()) +
                                                      "." + test->name()));
    try {
      std::wstring path = ArtifactPath(name);
      SaveScreenshot(path);
      std::printf("picture of the screen: %s\n", UnixPath(path).c_str());
    } catch (const DriverError& e) {
      std::printf("no picture of the screen: %s\n", e.what());
    }
  }
  quorvel_.reset();
}

Quorvel& EndToEnd::Start() {
  quorvel_ = std::make_unique<Quorvel>();
  return *quorvel_;
}

void EndToEnd::Copy(const Text& text, const std::vector<ClipboardMarker>& markers) {
  OtherProgramCopies(text, markers);
  quorvel_->Ticks();
}

HWND EndToEnd::OpenFromCommandMenu(char accessKey, const wchar_t* caption) {
  quorvel_->RightClickIcon();
  quorvel_->ChooseByAccessKey(accessKey);
  // "#32770" is the class of windows made from dialog templates.
  return WaitForTopWindow(L"#32770", caption, quorvel_->Id(), 5000);
}

void EndToEnd::ClickButton(HWND dialog, const std::wstring& caption) {
  std::optional<ChildControl> button = FindControl(dialog, L"Button", caption);
  ASSERT_TRUE(button.has_value()) << "the dialog has no button \"" << Utf8(caption) << "\"";
  ClickAt(CentreOf(button->rect));
}

void EndToEnd::SaveMenuPicture(const std::wstring& name) {
  std::optional<RECT> menu = OpenMenuRect();
  ASSERT_TRUE(menu.has_value()) << "no pop-up menu is on the screen";
  RECT around = *menu;
  InflateRect(&around, kPictureMargin, kPictureMargin);
  // The menu is drawn before it waits for input, but reaches the X server a moment later.
  Sleep(150);
  SaveScreenshot(ArtifactPath(name), around);
}

void EndToEnd::SaveWindowPicture(const std::wstring& name, HWND window) {
  RECT around;
  ASSERT_TRUE(GetWindowRect(window, &around));
  InflateRect(&around, kPictureMargin, kPictureMargin);
  Sleep(150);
  SaveScreenshot(ArtifactPath(name), around);
}

std::vector<std::string> HistoryLines(const std::vector<Text>& texts, bool newestChecked) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < texts.size(); ++i) {
    bool checked = newestChecked && i + 1 == texts.size();
    lines.push_back((checked ? "[x] " : "[ ] ") + Utf8(texts[i]));
  }
  return lines;
}

std::vector<Text> Numbered(int first, int last) {
  std::vector<Text> texts;
  for (int i = first; i <= last; ++i) {
    std::string name = "text " + std::string(i < 10 ? "0" : "") + std::to_string(i);
    texts.push_back(Text(name.begin(), name.end()));
  }
  return texts;
}

std::vector<std::string> FullCommandMenu() {
  return {"[ ] &Clear Clipboard", "----", "[ ] &About...", "[ ] &Options...", "[ ] E&xit"};
}

std::string TestNameOf(const std::string& text) {
  std::string name;
  for (char c : text) name += (std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
  return name.empty() ? "empty" : name;
}

}  // namespace quorvel::e2e
