#pragma once
// Where every end-to-end scenario starts: a first run's stored state (no settings, no Run value)
// but for the mark that the first start's notice was shown, an empty clipboard and no Quorvel
// running. A failing scenario leaves a picture of the screen
// beside the other pictures.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "driver/driver.h"

namespace quorvel::e2e {

class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Starts quorvel.exe with whatever the test stored before.
  Quorvel& Start();
  Quorvel& Program() { return *quorvel_; }

  // Another program copies `text`; returns once Quorvel's poll has seen it.
  void Copy(const Text& text, const std::vector<ClipboardMarker>& markers = {});

  // Dialogs. Chooses a command of the command menu by its access key and waits for the dialog
  // window of Quorvel's that it shows (caption nullptr: any); nullptr when none shows within 5 s.
  HWND OpenFromCommandMenu(char accessKey, const wchar_t* caption = nullptr);
  // Clicks the button captioned `caption` ("&OK"), as a person would.
  void ClickButton(HWND dialog, const std::wstring& caption);

  // A picture of the open menu with some of the screen around it.
  void SaveMenuPicture(const std::wstring& name);
  // A picture of a window with some of the screen around it.
  void SaveWindowPicture(const std::wstring& name, HWND window);

 private:
  std::unique_ptr<Quorvel> quorvel_;
};

// The history menu's lines for `texts`, oldest first, the newest checked while the clipboard
// holds it. Only for texts that are their own caption: no "&", no surrounding spaces, short.
std::vector<std::string> HistoryLines(const std::vector<Text>& texts, bool newestChecked = true);

// "text 01" to "text NN", the texts of tests that copy many.
std::vector<Text> Numbered(int first, int last);

// The command menu with every command shown.
std::vector<std::string> FullCommandMenu();

// A name that a test's parameter gives, for GoogleTest's test names.
std::string TestNameOf(const std::string& text);

}  // namespace quorvel::e2e
