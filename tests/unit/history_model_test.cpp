// The history list and its watcher driven side by side with a small reference model, by random
// steps of the clipboard and the user. The model is written from the rules, independently of
// the code: a list of texts, the pinned texts, the maximum, which entry is checked, the tip.
// The user chooses history entries in the menu as shown, where every entry is a line to choose.
// Both watchers run against it, the poll and the clipboard listener; then the two run over the
// same steps with images and failed reads too, which the model leaves out, and must show the
// same at each step.
//
// QUORVEL_MODEL_STEPS and QUORVEL_MODEL_SEED set the runs' length and seed, e.g.
//   QUORVEL_MODEL_STEPS=1000000 build/native/tests/unit/unit_tests --gtest_filter='*Model*'
#include <cstdlib>
#include <functional>
#include <random>

#include "history/clipboard_watcher.h"
#include "history/image_settings.h"
#include "history/pins.h"
#include "images/dib.h"
#include "platform/clipboard.h"
#include "platform/fake/png_decode_fake.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

struct Model {
  std::vector<Text> texts;  // oldest first
  std::vector<bool> checked;
  std::vector<Text> pins;  // in the order pinned
  // The user took what the clipboard holds out of the history (pin, unpin, delete): it is not
  // recorded again until the clipboard changes.
  bool ignoring = false;
  int maxItems = 25;
  bool placeholderVisible = true;
  bool placeholderChecked = false;
  Text tip = u"Quorvel";

  // Each run of control characters one space, then spaces trimmed.
  static Text OneLine(const Text& t) {
    Text line;
    for (std::size_t i = 0; i < t.size(); ++i) {
      if (t[i] >= 32) line += t[i];
      else if (i == 0 || t[i - 1] >= 32) line += u' ';
    }
    std::size_t a = line.find_first_not_of(u' ');
    if (a == Text::npos) return Text();
    return line.substr(a, line.find_last_not_of(u' ') - a + 1);
  }
  // 50 units, 49 where the 50th is the first half of a pair.
  static Text Cut(const Text& t) {
    bool splitsPair = t.size() > 50 && t[49] >= 0xD800 && t[49] <= 0xDBFF;
    return t.substr(0, splitsPair ? 49 : 50);
  }
  static Text Caption(const Text& t) {
    Text doubled;
    for (char16_t c : OneLine(t)) {
      doubled += c;
      if (c == u'&') doubled += c;
    }
    return Cut(doubled);
  }
  static Text Tip(const Text& t) { return Cut(OneLine(t)); }

  void SetNewestCheck(bool on) {
    if (texts.empty()) {
      placeholderChecked = on;
    } else {
      checked.back() = on;
    }
  }

  void Record(const Text& t) {
    if (t == u"-") return;
    SetNewestCheck(false);
    auto it = std::find(texts.begin(), texts.end(), t);
    if (it != texts.end()) {
      checked.erase(checked.begin() + (it - texts.begin()));
      texts.erase(it);
    } else if (static_cast<int>(texts.size()) == maxItems) {
      texts.erase(texts.begin());
      checked.erase(checked.begin());
    }
    texts.push_back(t);
    checked.push_back(true);
    tip = Tip(t);
    placeholderVisible = false;
  }

  // One tick; `text` is nullopt when the clipboard offers no text.
  void Tick(const std::optional<Text>& text) {
    if (!text) return SetNewestCheck(false);
    const Text newest = texts.empty() ? Text() : texts.back();
    if (*text != newest && !text->empty()) return ignoring ? SetNewestCheck(false) : Record(*text);
    if (*text == newest) SetNewestCheck(true);
  }

  // Out of the history as if it had never been recorded.
  Text Take(std::size_t i) {
    Text t = texts[i];
    const bool newest = i + 1 == texts.size();
    texts.erase(texts.begin() + static_cast<std::ptrdiff_t>(i));
    checked.erase(checked.begin() + static_cast<std::ptrdiff_t>(i));
    if (texts.empty()) {
      placeholderVisible = true;
      placeholderChecked = false;
      tip = u"Quorvel";
    } else if (newest) {
      checked.back() = false;
      tip = Tip(texts.back());
    }
    ignoring = true;
    return t;
  }

  void Pin(std::size_t i) {
    Text t = Take(i);
    if (std::find(pins.begin(), pins.end(), t) == pins.end()) pins.push_back(t);
  }

  void Unpin(std::size_t j) {
    Text t = pins[j];
    pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(j));
    SetNewestCheck(false);
    auto it = std::find(texts.begin(), texts.end(), t);
    if (it != texts.end()) {
      checked.erase(checked.begin() + (it - texts.begin()));
      texts.erase(it);
    } else if (static_cast<int>(texts.size()) == maxItems) {
      texts.erase(texts.begin());
      checked.erase(checked.begin());
    }
    texts.push_back(t);
    checked.push_back(false);
    tip = Tip(t);
    placeholderVisible = false;
    ignoring = true;
  }

  void DeletePin(std::size_t j) {
    pins.erase(pins.begin() + static_cast<std::ptrdiff_t>(j));
    ignoring = true;
  }

  void ApplyMax(int n) {
    if (static_cast<int>(texts.size()) > n) {
      texts.resize(static_cast<std::size_t>(n));
      checked.resize(static_cast<std::size_t>(n));
    }
    maxItems = n;
  }
};

std::string Check(const Model& m) {
  const MenuItemArray& items = frmMain().mnuItemL;
  if (ItemCount != static_cast<int>(m.texts.size())) {
    return "ItemCount " + std::to_string(ItemCount) + " != " + std::to_string(m.texts.size());
  }
  if (MaxItems != m.maxItems) return "MaxItems";
  if (items.elements().size() != m.texts.size() + 1) return "loaded elements";
  if (items.Visible(0) != m.placeholderVisible) return "placeholder visible";
  if (items.Checked(0) != m.placeholderChecked) return "placeholder checked";
  for (std::size_t i = 0; i < m.texts.size(); ++i) {
    int16_t k = static_cast<int16_t>(i + 1);
    if (!(items.Tag(k) == m.texts[i])) return "tag of " + std::to_string(k);
    if (items.Caption(k) != Model::Caption(m.texts[i])) return "caption of " + std::to_string(k);
    if (items.Checked(k) != m.checked[i]) return "check of " + std::to_string(k);
    if (!items.Visible(k) || !items.Enabled(k)) return "state of " + std::to_string(k);
  }
  Text field(TrayData.szTip, std::size(TrayData.szTip));
  if (field.substr(0, field.find(u'\0')) != m.tip) return "tip";
  const MenuItemArray& pins = frmMain().mnuPinL;
  if (PinCount != static_cast<int>(m.pins.size())) return "PinCount";
  if (pins.elements().size() != m.pins.size() + 1) return "loaded pins";
  for (std::size_t j = 0; j < m.pins.size(); ++j) {
    int16_t k = static_cast<int16_t>(j + 1);
    if (!(pins.Tag(k) == m.pins[j])) return "pin " + std::to_string(k);
    if (pins.Caption(k) != Model::Caption(m.pins[j])) return "pin caption " + std::to_string(k);
    if (pins.Checked(k)) return "pin checked " + std::to_string(k);
  }
  if (frmMain().mnuSepPin.Visible() != !m.pins.empty()) return "pin separator";
  // The menu as shown: the pins, their separator, then the history or its placeholder. Every
  // entry is a line to choose, and the newest history entry opens highlighted.
  const std::vector<MenuLine> lines = frmMain().mnuBarL.VisibleLines();
  std::vector<Text> captions;
  for (const Text& pin : m.pins) captions.push_back(Model::Caption(pin));
  const std::size_t firstEntry = m.pins.empty() ? 0 : m.pins.size() + 1;
  if (!m.pins.empty()) captions.push_back(u"-");
  if (m.placeholderVisible) captions.push_back(u"No items");
  for (const Text& text : m.texts) captions.push_back(Model::Caption(text));
  if (lines.size() != captions.size()) return "menu lines";
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string line = "line " + std::to_string(i);
    if (lines[i].caption != captions[i]) return "caption of " + line;
    const bool separator = !m.pins.empty() && i + 1 == firstEntry;
    const bool placeholder = m.placeholderVisible && i == firstEntry;
    if (lines[i].IsSeparator() != separator) return "separator at " + line;
    if (!separator && !placeholder && !lines[i].enabled) return line + " cannot be chosen";
    const bool newest = !m.texts.empty() && i + 1 == lines.size();
    if (lines[i].highlighted != newest) return "highlight of " + line;
  }
  return "";
}

uint64_t EnvOr(const char* name, uint64_t fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::strtoull(v, nullptr, 10) : fallback;
}

enum class Watcher { kPoll, kListener };
void PrintTo(Watcher w, std::ostream* os) { *os << (w == Watcher::kPoll ? "poll" : "listener"); }

std::string WatcherName(const ::testing::TestParamInfo<Watcher>& info) {
  return info.param == Watcher::kPoll ? "Poll" : "Listener";
}

// The user sets a new maximum as the program lets them: in the Options dialog, opened from the
// command menu. A change made there must reach the listener as well as the poll.
void ChooseMaximum(int n) {
  fake::state().whileModal = [n](Form& form) {
    fake::Type(form, "txtItems", FromUtf8(std::to_string(n)));
    fake::PressEnter(form);
  };
  fake::state().onPopup = [](const std::vector<MenuLine>& lines) -> std::optional<std::size_t> {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].caption == u"&Options...") return i;
    }
    return std::nullopt;
  };
  fake::TrayCallback(kWmRButtonUp);
  fake::state().onPopup = nullptr;
  fake::state().whileModal = nullptr;
}

// What the user does to an entry from the open history menu (its own menu, the Delete key) runs
// inside the menu's pop-up call, as it does in the program.
void InHistoryMenu(const std::function<void()>& action) {
  fake::state().onPopup = [&](const std::vector<MenuLine>&) -> std::optional<std::size_t> {
    action();
    return std::nullopt;
  };
  fake::TrayCallback(kWmLButtonUp);
  fake::state().onPopup = nullptr;
}

class HistoryModel : public ProgramTest, public ::testing::WithParamInterface<Watcher> {};

INSTANTIATE_TEST_SUITE_P(BothWatchers, HistoryModel,
                         ::testing::Values(Watcher::kPoll, Watcher::kListener), WatcherName);

TEST_P(HistoryModel, RandomStepsNeverDiverge) {
  const uint64_t seed = EnvOr("QUORVEL_MODEL_SEED", 20261213);
  const uint64_t steps = EnvOr("QUORVEL_MODEL_STEPS", 10000);
  if (GetParam() == Watcher::kListener) {
    ASSERT_TRUE(ApplySavePower(true));
  }
  std::mt19937_64 rng(seed);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };

  // A small pool makes repeats, moves and case twins frequent.
  std::vector<Text> pool = {u"a", u"A", u" a ", u"a&b", u"&&", u"- ", u" - ", u"\ttab",
                            u"line\r\nbreak", u"👋🏽", u"你好", Text(60, u'w'), Text(49, u'v') + u"&x",
                            u" \t-\t ", u"\r\n\r\nx", Text(49, u'e') + u"👋🏽", Text(48, u'&') + u"👋"};
  for (int i = 0; i < 12; ++i) pool.push_back(u"text " + FromUtf8(std::to_string(i)));
  const char* markers[] = {"Clipboard Viewer Ignore", "ExcludeClipboardContentFromMonitorProcessing",
                           "CanIncludeInClipboardHistory", "CanUploadToCloudClipboard"};

  Model model;
  model.maxItems = MaxItems;
  std::optional<Text> clip;  // what the model's clipboard offers
  std::string last;
  for (uint64_t step = 0; step < steps; ++step) {
    const uint32_t sequenceBefore = fake::state().clipboard.sequence;
    switch (pick(17)) {
      case 0: case 1: clip = pool[pick(pool.size())]; fake::CopyText(*clip); break;
      case 2: if (!model.texts.empty()) { clip = model.texts.back(); fake::CopyText(*clip); } break;
      case 3: if (!model.texts.empty()) { clip = model.texts[pick(model.texts.size())]; fake::CopyText(*clip); } break;
      case 4: clip = pick(2) ? Text() : Text(1 + pick(3), u' '); fake::CopyText(*clip); break;
      case 5: clip = Text(u"-"); fake::CopyText(*clip); break;
      case 6: clip.reset(); fake::CopyNonText(); break;
      case 7: {  // another program writes while the tick reads: the read fails this time
        Text t = pool[pick(pool.size())];
        fake::CopyText(t);
        fake::state().clipboard.busy = true;
        fake::TickTimer();
        model.Tick(Text());
        fake::state().clipboard.busy = false;
        clip = t;
        break;
      }
      case 8: {
        const char* marker = markers[pick(4)];
        bool dword = std::string(marker).rfind("Can", 0) == 0;
        fake::CopyText(pool[pick(pool.size())]);
        fake::MarkClipboard(marker, dword ? std::optional<uint32_t>(0) : std::nullopt);
        clip.reset();
        break;
      }
      case 9:  // chosen in the menu, below the pins and their separator
        if (!model.texts.empty()) {
          std::size_t i = pick(model.texts.size());
          const std::size_t line = (model.pins.empty() ? 0 : model.pins.size() + 1) + i;
          fake::state().onPopup = [line](const std::vector<MenuLine>&) {
            return std::optional(line);
          };
          PopupMenu(frmMain().mnuBarL);
          fake::state().onPopup = nullptr;
          fake::state().popups.clear();
          clip = model.texts[i];
        }
        break;
      case 10: {
        int n = 1 + static_cast<int>(pick(pick(4) == 0 ? 100 : 8));
        ChooseMaximum(n);
        model.ApplyMax(n);
        break;
      }
      case 11:
        if (!model.texts.empty()) {
          std::size_t i = pick(model.texts.size());
          InHistoryMenu([&] { PinEntry(static_cast<int16_t>(i + 1)); });
          model.Pin(i);
        }
        break;
      case 12:
        if (!model.pins.empty()) {
          std::size_t j = pick(model.pins.size());
          InHistoryMenu([&] { UnpinEntry(static_cast<int16_t>(j + 1)); });
          model.Unpin(j);
        }
        break;
      case 13:
        if (!model.texts.empty()) {
          std::size_t i = pick(model.texts.size());
          InHistoryMenu([&] { DeleteHistoryEntry(static_cast<int16_t>(i + 1)); });
          model.Take(i);
        }
        break;
      case 14:
        if (!model.pins.empty()) {
          std::size_t j = pick(model.pins.size());
          if (pick(2)) {
            InHistoryMenu([&] { DeletePinnedEntry(static_cast<int16_t>(j + 1)); });
            model.DeletePin(j);
          } else {
            mnuPinL_Click(static_cast<int16_t>(j + 1));
            clip = model.pins[j];
          }
        }
        break;
      default: break;  // a tick with nothing new
    }
    if (fake::state().clipboard.sequence != sequenceBefore) model.ignoring = false;
    fake::TickTimer();
    model.Tick(clip);
    last = Check(model);
    if (!last.empty()) {
      FAIL() << "diverged at step " << step << " of seed " << seed << ": " << last;
    }
    const MenuItemArray& items = frmMain().mnuItemL;
    int checks = 0;
    for (const auto& [k, p] : items.elements()) checks += p.checked ? 1 : 0;
    if (checks > 1 || ItemCount > MaxItems) {
      FAIL() << "invariant broken at step " << step << " of seed " << seed;
    }
  }
  if (GetParam() == Watcher::kPoll) {
    EXPECT_EQ(fake::state().clipboardUpdatesDelivered, 0);
  } else {
    EXPECT_GT(fake::state().clipboardUpdatesDelivered, 0) << "the listener never heard a change";
  }
  std::printf("model, %s: %llu steps of seed %llu, no divergence\n",
              GetParam() == Watcher::kPoll ? "poll" : "listener",
              static_cast<unsigned long long>(steps), static_cast<unsigned long long>(seed));
}

// What the user can see of the history after a step: each element's caption, tag and check
// mark, pinned and not, the placeholder's state and the tip, folded into one number.
uint64_t Fingerprint() {
  Text seen;
  for (const MenuItemArray* items : {&frmMain().mnuPinL, &frmMain().mnuItemL}) {
    for (const auto& [k, p] : items->elements()) {
      seen += p.caption;
      seen += u'\1';
      seen += items->Tag(k).get();
      seen += p.checked ? u'\2' : u'\3';
      seen += p.visible ? u'\4' : u'\5';
    }
    seen += u'\6';
  }
  seen += Text(TrayData.szTip, std::size(TrayData.szTip));
  return std::hash<Text>{}(seen);
}

// A w × h 32-bit DIB whose pixels all carry `seed`: the pool's images differ in size, so that
// their captions tell them apart.
Bytes Dib(uint32_t w, uint32_t h, uint32_t seed) {
  std::vector<uint32_t> pixels(std::size_t{w} * h, seed * 0x010203u);
  return *Dib32FromTopDownBgra(w, h, reinterpret_cast<const uint8_t*>(pixels.data()), 4 * w);
}

class WatchersModel : public ProgramTest {
 protected:
  // One run of random steps from `seed`, each step's fingerprint in order.
  std::vector<uint64_t> Run(Watcher watcher, uint64_t seed, uint64_t steps,
                            bool loseRetries = false) {
    ProgramTest::SetUp();
    fake::ForgetPngs();
    fake::state().dropRetries = loseRetries;
    if (watcher == Watcher::kListener) {
      EXPECT_TRUE(ApplySavePower(true));
    }
    std::mt19937_64 rng(seed);
    auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
    const std::vector<Text> texts = {u"a", u"A", u" a ", u"-", u"", u"  ", u"b&c", Text(60, u'w'),
                                     u"line\r\nbreak", u"z"};
    const std::vector<Bytes> images = {Dib(1, 1, 1), Dib(2, 1, 2), Dib(1, 2, 3), Dib(3, 3, 4)};
    auto copyOne = [&] {
      if (pick(3) == 0) {
        // An image alone, or with a text beside it, which is what gets recorded then.
        std::optional<Text> beside;
        if (pick(4) == 0) beside = texts[pick(texts.size())];
        fake::CopyImage(images[pick(images.size())], std::nullopt, beside);
      } else {
        fake::CopyText(texts[pick(texts.size())]);
      }
    };
    // The read of a change fails once: the clipboard busy, or its text promised but not given.
    auto failOnce = [&](bool fake::ClipboardState::*fault) {
      copyOne();
      fake::state().clipboard.*fault = true;
      fake::TickTimer();
      fake::state().clipboard.*fault = false;
    };

    std::vector<uint64_t> seen;
    seen.reserve(steps);
    for (uint64_t step = 0; step < steps; ++step) {
      switch (pick(16)) {
        case 0: case 1: case 2: copyOne(); break;
        case 3:  // the newest entry's own text again
          if (ItemCount > 0 && !frmMain().mnuItemL.ImageOf(ItemCount)) {
            fake::CopyText(frmMain().mnuItemL.Tag(ItemCount).get());
          }
          break;
        case 4: fake::CopyNonText(); break;
        case 5: failOnce(&fake::ClipboardState::busy); break;
        case 6: failOnce(&fake::ClipboardState::dataLost); break;
        case 7:  // a password manager's copy
          copyOne();
          fake::MarkClipboard("ExcludeClipboardContentFromMonitorProcessing");
          break;
        case 8:
          if (ItemCount > 0) {
            mnuItemL_Click(static_cast<int16_t>(1 + pick(static_cast<std::size_t>(ItemCount))));
          }
          break;
        case 9: ChooseMaximum(1 + static_cast<int>(pick(6))); break;
        case 10: RememberImages = !RememberImages; break;
        case 11: mnuClear_Click(); break;
        case 12:
          if (ItemCount > 0) {
            const auto k = static_cast<int16_t>(1 + pick(static_cast<std::size_t>(ItemCount)));
            InHistoryMenu([&] { pick(2) ? PinEntry(k) : DeleteHistoryEntry(k); });
          }
          break;
        case 13:
          if (PinCount > 0) {
            const auto j = static_cast<int16_t>(1 + pick(static_cast<std::size_t>(PinCount)));
            InHistoryMenu([&] { pick(2) ? UnpinEntry(j) : DeletePinnedEntry(j); });
          }
          break;
        default: break;  // time passes with nothing new
      }
      fake::TickTimer();
      seen.push_back(Fingerprint());
    }
    return seen;
  }

  // The first step at which the two runs show different things; nothing when none does.
  static std::optional<std::size_t> FirstDifference(const std::vector<uint64_t>& a,
                                                    const std::vector<uint64_t>& b) {
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
      if (a[i] != b[i]) return i;
    }
    if (a.size() != b.size()) return std::min(a.size(), b.size());
    return std::nullopt;
  }
};

TEST_F(WatchersModel, PollAndListenerShowTheSameAtEveryStep) {
  const uint64_t seed = EnvOr("QUORVEL_MODEL_SEED", 20261213);
  const uint64_t steps = EnvOr("QUORVEL_MODEL_STEPS", 10000);
  const std::vector<uint64_t> poll = Run(Watcher::kPoll, seed, steps);
  const std::vector<uint64_t> listener = Run(Watcher::kListener, seed, steps);
  const std::optional<std::size_t> first = FirstDifference(poll, listener);
  ASSERT_EQ(first, std::nullopt) << "the watchers differ from step " << *first << " of seed "
                                 << seed;
  std::printf("watchers: %llu steps of seed %llu, no difference\n",
              static_cast<unsigned long long>(steps), static_cast<unsigned long long>(seed));
}

TEST_F(WatchersModel, APlantedDifferenceIsCaught) {
  // A listener that loses its retry misses a change whose first read failed.
  const uint64_t seed = EnvOr("QUORVEL_MODEL_SEED", 20261213);
  const std::vector<uint64_t> poll = Run(Watcher::kPoll, seed, 2000);
  const std::vector<uint64_t> listener = Run(Watcher::kListener, seed, 2000, true);
  EXPECT_NE(FirstDifference(poll, listener), std::nullopt);
}

}  // namespace
}  // namespace quorvel::testing
