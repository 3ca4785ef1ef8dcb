#pragma once
// A fresh program over a fresh fake world for each test, and readers of what the program shows.

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "history/history_list.h"
#include "platform/fake/fake.h"
#include "platform/registry.h"
#include "platform/settings.h"
#include "shell/frm_main.h"
#include "shell/start_up.h"
#include "shell/tray_icon.h"

namespace quorvel::testing {

struct Shown {
  Text caption;
  Text tag;
  bool checked;
  bool operator==(const Shown& o) const {
    return caption == o.caption && tag == o.tag && checked == o.checked;
  }
};

inline std::ostream& operator<<(std::ostream& os, const Shown& s) {
  return os << "{" << ToUtf8(s.caption) << " | " << ToUtf8(s.tag) << (s.checked ? " | v}" : "}");
}

// The program's settings where the store keeps them: REG_SZ values in the fake registry.
inline std::string SettingsKey() { return fake::SettingsKeyPath(kSettingsApp, kSettingsSection); }
inline bool NoSettingsStored() { return fake::state().registry.keys.count(SettingsKey()) == 0; }
// A setting as another run of the program left it.
inline void StoreSetting(TextView key, TextView value) {
  fake::state().registry.Set(SettingsKey(), ToAnsi(key), kRegSz, ToAnsi(value) + '\0');
}
inline std::optional<Text> StoredSetting(TextView key) {
  if (fake::state().registry.Get(SettingsKey(), ToAnsi(key)) == nullptr) return std::nullopt;
  return GetSetting(kSettingsApp, kSettingsSection, key, u"");
}

class ProgramTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    fake::Reset();
    MaxItems = kDefaultMaxItems;
    AddTrayIcon();
  }
  void TearDown() override { ResetProgramState(); }

  // Each entry from the oldest to the newest.
  static std::vector<Shown> Entries() {
    std::vector<Shown> out;
    const MenuItemArray& items = frmMain().mnuItemL;
    for (int16_t k = 1; k <= ItemCount; ++k) {
      out.push_back(Shown{items.Caption(k), items.Tag(k), items.Checked(k)});
    }
    return out;
  }

  // The texts of the entries, oldest first.
  static std::vector<Text> Texts() {
    std::vector<Text> out;
    for (const Shown& s : Entries()) out.push_back(s.tag);
    return out;
  }

  static std::string Tip() {
    Text field(TrayData.szTip, std::size(TrayData.szTip));
    return ToUtf8(field.substr(0, field.find(u'\0')));
  }

  static void Copy(TextView text) {
    fake::CopyText(text);
    fake::TickTimer();
  }

  // "&Options..." from the command menu, as the user chooses it; `whileOpen` is the user at the
  // open dialog and must close it.
  static void ChooseOptions(std::function<void(Form&)> whileOpen) {
    fake::state().whileModal = std::move(whileOpen);
    fake::state().onPopup = [](const std::vector<MenuLine>& lines) -> std::optional<std::size_t> {
      for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].caption == u"&Options...") return i;
      }
      return std::nullopt;
    };
    fake::TrayCallback(kWmRButtonUp);
    fake::state().onPopup = nullptr;
    fake::state().whileModal = nullptr;
    ASSERT_EQ(fake::OpenForm("frmOptions"), nullptr) << "the command returns once it is closed";
    ASSERT_TRUE(fake::state().unhandledErrors.empty());
  }

  // What must hold after every operation of the list.
  static void ExpectInvariants() {
    const MenuItemArray& items = frmMain().mnuItemL;
    EXPECT_GE(ItemCount, 0);
    EXPECT_LE(ItemCount, MaxItems);
    int16_t expectedIndex = 0;
    int checkedCount = 0;
    for (const auto& [index, props] : items.elements()) {
      EXPECT_EQ(index, expectedIndex++) << "elements 0 to ItemCount are loaded, no others";
      if (props.checked) ++checkedCount;
    }
    EXPECT_EQ(expectedIndex, ItemCount + 1);
    EXPECT_LE(checkedCount, 1);
    std::vector<Text> texts = Texts();
    std::sort(texts.begin(), texts.end());
    EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end()) << "texts are unique";
  }
};

}  // namespace quorvel::testing
