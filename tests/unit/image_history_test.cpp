// Images in the history: the same list and rules as texts, the settings that govern them, and
// the Options dialog's Images group.
#include <gmock/gmock.h>

#include <optional>
#include <vector>

#include "history/clipboard_watcher.h"
#include "history/image_settings.h"
#include "history/menu_numbers.h"
#include "images/dib.h"
#include "images/image.h"
#include "options/frm_options.h"
#include "platform/fake/background_fake.h"
#include "platform/fake/png_decode_fake.h"
#include "unit/program_fixture.h"

namespace quorvel::testing {
namespace {

using ::testing::ElementsAre;

// A w × h 32-bit DIB whose pixels all carry `seed`, so that two seeds give two images.
Bytes Dib(uint32_t w, uint32_t h, uint32_t seed = 1) {
  // Every pixel gets seed × 0x010203, so seeds 1 and 2 give images of one size with other pixels.
  // The count is widened to size_t before multiplying so that w × h cannot wrap in 32 bits.
  std::vector<uint32_t> pixels(std::size_t{w} * h, seed * 0x010203u);
  // Rows are 4 × w bytes with no padding. The optional result is dereferenced unchecked, so tests
  // pass only sizes the converter takes.
  return *Dib32FromTopDownBgra(w, h, reinterpret_cast<const uint8_t*>(pixels.data()), 4 * w);
}

// The start of a PNG that declares w × h, then `tag` to tell two apart: the in-memory decoder
// decodes what a test scripts for it, while the watcher reads the size from the header.
Bytes PngOf(uint32_t w, uint32_t h, uint8_t tag) {
  // The PNG signature, then the IHDR chunk's length of 13 and its type, laid out as the PNG format
  // stores them.
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
  // Width then height, each big-endian as PNG stores them: w = 4 gives the bytes 0, 0, 0, 4.
  for (uint32_t v : {w, h}) {
    for (int s = 24; s >= 0; s -= 8) png.push_back(static_cast<uint8_t>(v >> s));
  }
  // The five one-byte IHDR fields follow, then `tag` as one byte beyond them, so two calls with
  // equal sizes differ only there.
  png.insert(png.end(), {8, 6, 0, 0, 0, tag});
  return png;
}

class ImageHistoryTest : public ProgramTest {
 protected:
  // Each test starts with no scripted PNG decodes left from an earlier test and with images
  // recorded, which the settings tests show is off by default.
  void SetUp() override {
    ProgramTest::SetUp();
    fake::ForgetPngs();
    RememberImages = true;
  }

  // Offers a DIB with no PNG and runs one timer tick, which is when the watcher reads the
  // clipboard and records it.
  static void CopyDib(const Bytes& dib) {
    fake::CopyImage(dib, std::nullopt);
    fake::TickTimer();
  }

  // Each entry as a line: a text's own text, an image's caption; "*" marks the check.
  static std::vector<std::string> Lines() {
    // Entries are indexed from 1 to ItemCount in list order, oldest first, as the expectations
    // below show.
    std::vector<std::string> out;
    const MenuItemArray& items = frmMain().mnuItemL;
    for (int16_t k = 1; k <= ItemCount; ++k) {
      // An image entry shows as its caption, a text entry as the text kept in its tag.
      std::string line = items.ImageOf(k) ? ToUtf8(items.Caption(k)) : ToUtf8(items.Tag(k).get());
      if (items.Checked(k)) line += " *";
      out.push_back(line);
    }
    return out;
  }
};

TEST_F(ImageHistoryTest, ImagesAndTextsShareOneListMovedDroppedAndCheckedAlike) {
  // Three entries at most, so the fourth distinct copy below drops the oldest one.
  MaxItems = 3;
  CopyDib(Dib(2, 1));
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1 *"));
  EXPECT_EQ(Tip(), "Image, 2 × 1");
  // Index 0 is the placeholder line shown while the list holds nothing.
  EXPECT_FALSE(frmMain().mnuItemL.Visible(0)) << "the first image hides the placeholder";
  Copy(u"a");
  CopyDib(Dib(3, 1));
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1", "a", "Image, 3 × 1 *"));

  // An equal image (another buffer, the same header and pixels) moves to the newest place.
  const std::shared_ptr<const Image> first = frmMain().mnuItemL.ImageOf(1);
  CopyDib(Dib(2, 1));
  EXPECT_THAT(Lines(), ElementsAre("a", "Image, 3 × 1", "Image, 2 × 1 *"));
  EXPECT_EQ(frmMain().mnuItemL.ImageOf(3), first) << "moved, not copied";

  // The same size with other pixels is another image; MaxItems counts both kinds.
  CopyDib(Dib(3, 1, 2));
  EXPECT_THAT(Lines(), ElementsAre("Image, 3 × 1", "Image, 2 × 1", "Image, 3 × 1 *"));
  Copy(u"b");
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1", "Image, 3 × 1", "b *"));

  // The check follows what the clipboard holds; an empty text is no image's.
  CopyDib(Dib(3, 1, 2));
  fake::CopyText(u"");
  fake::TickTimer();
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1", "b", "Image, 3 × 1 *"));
  // Clipboard contents that are neither text nor an image clear the check from every entry.
  fake::CopyNonText();
  fake::TickTimer();
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1", "b", "Image, 3 × 1"));

  // Shrinking to two keeps the first two entries, dropping the newest image rather than the oldest
  // entry.
  ApplyMaxItems(2);
  EXPECT_THAT(Lines(), ElementsAre("Image, 2 × 1", "b"));
  // The 2 × 1 image equals an entry, so that entry moves to the end, past "b".
  CopyDib(Dib(2, 1));
  EXPECT_THAT(Lines(), ElementsAre("b", "Image, 2 × 1 *"));
}

// One row of the clipboard table: what is offered, whether images are remembered, and the lines
// expected afterwards.
struct ClipboardCase {
  const char* name;
  bool remember;
  bool withText;
  const char* marker;  // a sensitive marker beside the image, or nullptr
  bool asPng;
  std::vector<std::string> lines;
  friend void PrintTo(const ClipboardCase& c, std::ostream* os) { *os << c.name; }
};

class ImageClipboard : public ImageHistoryTest,
                       public ::testing::WithParamInterface<ClipboardCase> {};

// Scripts the decoder so the 4 × 2 PNG gives 8 opaque blue pixels (32 bytes). It then offers
// either that PNG or a 4 × 2 DIB, with or without text.
TEST_P(ImageClipboard, RecordsAnImageOnlyWhenNothingElseWins) {
  const ClipboardCase& c = GetParam();
  RememberImages = c.remember;
  const Bytes png = PngOf(4, 2, 1);
  std::vector<uint32_t> blue(4 * 2, 0xFF0000FFu);
  fake::ScriptPng(png, DecodedPng{4, 2, Bytes(reinterpret_cast<const uint8_t*>(blue.data()),
                                              reinterpret_cast<const uint8_t*>(blue.data()) + 32)});
  fake::CopyImage(c.asPng ? std::nullopt : std::optional<Bytes>(Dib(4, 2)),
                  c.asPng ? std::optional<Bytes>(png) : std::nullopt,
                  c.withText ? std::optional<Text>(u"words") : std::nullopt);
  // Both marker cases expect nothing recorded, whichever of the two names is set.
  if (c.marker != nullptr) fake::MarkClipboard(c.marker, 0);
  fake::TickTimer();
  EXPECT_EQ(Lines(), c.lines);
  // With images off, the watcher reads only the text format, once.
  if (!c.remember) {
    EXPECT_EQ(fake::state().clipboard.looks, 1) << "only the text was asked for";
  }
}

// A DIB or a PNG alone is recorded. Text beside an image wins. Nothing is recorded with images off
// or with either marker present.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImageClipboard,
    ::testing::Values(
        ClipboardCase{"Dib", true, false, nullptr, false, {"Image, 4 × 2 *"}},
        ClipboardCase{"PngAlone", true, false, nullptr, true, {"Image, 4 × 2 *"}},
        ClipboardCase{"TextWins", true, true, nullptr, false, {"words *"}},
        ClipboardCase{"RememberOff", false, false, nullptr, false, {}},
        ClipboardCase{"PresenceMarker", true, false, "Clipboard Viewer Ignore", false, {}},
        ClipboardCase{"DwordMarker", true, false, "CanIncludeInClipboardHistory", false, {}}),
    [](const ::testing::TestParamInfo<ClipboardCase>& info) { return info.param.name; });

// The PNG is kept as its own bytes. Its DIB comes from the scripted decode, 2 pixels at 8 bytes a
// row.
TEST_F(ImageHistoryTest, APngKeepsItsBytesAndComesBackAsDibAndPng) {
  const Bytes png = PngOf(2, 1, 2);
  const std::vector<uint8_t> bgra = {1, 2, 3, 255, 4, 5, 6, 128};
  fake::ScriptPng(png, DecodedPng{2, 1, bgra});
  fake::CopyImage(std::nullopt, png);
  fake::TickTimer();
  ASSERT_EQ(ItemCount, 1);
  const Image& image = *frmMain().mnuItemL.ImageOf(1);
  EXPECT_EQ(image.Png(), png);
  EXPECT_EQ(*image.Dib(), *Dib32FromTopDownBgra(2, 1, bgra.data(), 8));

  // A newer text entry comes after the image, which stays entry 1, so clicking entry 1 restores
  // the image.
  fake::CopyText(u"other");
  fake::TickTimer();
  frmMain().mnuItemL.Click(1);
  // A restore from a PNG entry puts back both the DIB and the PNG, and no text.
  EXPECT_EQ(fake::state().clipboard.dib, *image.Dib());
  EXPECT_EQ(fake::state().clipboard.png, png);
  EXPECT_EQ(fake::state().clipboard.text, std::nullopt);
  // This tick sees the restored image equal to the entry, so it moves that entry to the newest
  // place and checks it.
  fake::TickTimer();
  EXPECT_THAT(Lines(), ElementsAre("other", "Image, 2 × 1 *"));
}

// A DIB entry is restored as a DIB alone. When the clipboard cannot be opened, the click beeps and
// the text stays.
TEST_F(ImageHistoryTest, ADibRestoresAsDibAloneAndABusyClipboardBeeps) {
  CopyDib(Dib(5, 5));
  Copy(u"t");
  frmMain().mnuItemL.Click(1);
  EXPECT_EQ(fake::state().clipboard.dib, Dib(5, 5));
  EXPECT_EQ(fake::state().clipboard.png, std::nullopt);

  fake::CopyText(u"t");
  // Marking the fake busy makes its open fail.
  fake::state().clipboard.busy = true;
  frmMain().mnuItemL.Click(1);
  EXPECT_EQ(fake::state().beeps, 1);
  EXPECT_EQ(fake::state().clipboard.text, Text(u"t"));
}

// One row of the size-limit table, with the limit given in K.
struct LimitCase {
  const char* name;
  bool limit;
  uint32_t limitK;
  std::size_t dibBytes;  // of the image copied, header included
  bool recorded;
  friend void PrintTo(const LimitCase& c, std::ostream* os) { *os << c.name; }
};

class ImageLimit : public ImageHistoryTest, public ::testing::WithParamInterface<LimitCase> {};

// A 1-pixel-high image whose DIB is exactly `bytes` long (a multiple of 4, at least 44).
Bytes DibOfSize(std::size_t bytes) {
  // One row of 32-bit pixels after the header, so width = (bytes − kDibInfoHeader) / 4. The
  // remainder must be a multiple of 4 that leaves at least one pixel.
  return Dib(static_cast<uint32_t>((bytes - kDibInfoHeader) / 4), 1);
}

// After "before", an accepted DIB makes a second, checked entry. A refused one leaves one entry
// and also takes the check off "before".
TEST_P(ImageLimit, RefusesADibLargerThanTheLimitAndClearsTheCheck) {
  const LimitCase& c = GetParam();
  LimitImages = c.limit;
  ImageLimitK = c.limitK;
  Copy(u"before");
  const Bytes dib = DibOfSize(c.dibBytes);
  ASSERT_EQ(dib.size(), c.dibBytes);
  CopyDib(dib);
  EXPECT_EQ(ItemCount, c.recorded ? 2 : 1);
  EXPECT_EQ(frmMain().mnuItemL.Checked(ItemCount), c.recorded);
}

// A 2 K limit is 2048 bytes and is accepted exactly; 2052 is one 4-byte pixel more and is refused.
// With the limit off, 4096 bytes pass despite a 1 K setting.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageLimit,
    ::testing::Values(LimitCase{"AtTheLimit", true, 2, 2048, true},
                      LimitCase{"OneWordOver", true, 2, 2052, false},
                      LimitCase{"OffTakesAnySize", false, 1, 4096, true},
                      LimitCase{"HighestLimit", true, 9999, 9999 * 1024, true},
                      LimitCase{"HighestLimitOver", true, 9999, 9999 * 1024 + 4, false}),
    [](const ::testing::TestParamInfo<LimitCase>& info) { return info.param.name; });

// The limit is weighed on the size the clipboard's data declares, before a byte of it is copied
// or decoded: a DIB's header with its rows, a PNG's width and height.
struct DeclaredCase {
  // One row of the declared-size table. Width and height are what the DIB or PNG header declares.
  const char* name;
  bool png;
  uint32_t width, height;  // as declared
  uint32_t limitK;         // 0: the limit off
  bool recorded;
  friend void PrintTo(const DeclaredCase& c, std::ostream* os) { *os << c.name; }
};

class DeclaredSize : public ImageHistoryTest, public ::testing::WithParamInterface<DeclaredCase> {};

TEST_P(DeclaredSize, DecidesBeforeAnythingIsCopiedOrDecoded) {
  const DeclaredCase& c = GetParam();
  // A table limit of 0 turns limiting off. Otherwise the limit is set to that many K.
  LimitImages = c.limitK != 0;
  if (c.limitK != 0) ImageLimitK = c.limitK;
  Copy(u"before");
  const uint32_t pixels = c.width * c.height;
  if (c.png) {
    // A small file that declares its size; the decoder gives that many pixels.
    const Bytes png = PngOf(c.width, c.height, 5);
    // The scripted decode gives width × height 4-byte pixels, matching what the PNG header
    // declares.
    fake::ScriptPng(png, DecodedPng{c.width, c.height, Bytes(std::size_t{pixels} * 4, 0x40)});
    fake::CopyImage(std::nullopt, png);
  } else {
    // With slack behind the rows, as a clipboard block may carry.
    Bytes dib = Dib(c.width, c.height);
    // 64 bytes of filler past the rows, which the watcher must leave uncopied.
    dib.resize(dib.size() + 64, 0xEE);
    fake::CopyImage(dib, std::nullopt);
  }
  fake::TickTimer();
  EXPECT_EQ(ItemCount, c.recorded ? 2 : 1);
  // What a recorded DIB copies: the header plus 4 bytes a pixel, so 16 × 16 gives kDibInfoHeader +
  // 1024.
  const std::size_t dibBytes = kDibInfoHeader + std::size_t{pixels} * 4;
  if (c.recorded) {
    // A recorded PNG copies only its file bytes.
    EXPECT_EQ(fake::state().clipboard.imageBytesCopied,
              c.png ? PngOf(c.width, c.height, 5).size() : dibBytes)
        << "the DIB's own bytes, without the slack";
    EXPECT_EQ(fake::PngDecodes(), c.png ? 1 : 0);
  } else {
    EXPECT_EQ(fake::state().clipboard.imageBytesCopied, 0u) << "nothing copied";
    EXPECT_EQ(fake::PngDecodes(), 0) << "nothing decoded";
  }
}

// A PNG is weighed as the DIB it would decode to, so the small 16 × 16 file follows the DIB's
// result. 3840 × 2160 weighs 33,177,640 bytes against 4096 × 1024 = 4,194,304.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeclaredSize,
    ::testing::Values(
        // 16 × 16: 1064 bytes as a DIB; 2 K takes it, 1 K not.
        DeclaredCase{"DibWithin", false, 16, 16, 2, true},
        DeclaredCase{"DibOver", false, 16, 16, 1, false},
        DeclaredCase{"PngWithin", true, 16, 16, 2, true},
        DeclaredCase{"PngOver", true, 16, 16, 1, false},
        // The 4K screenshot that a small PNG declares: 33 MB as a bitmap, past the first limit.
        DeclaredCase{"Png4KOverTheFirstLimit", true, 3840, 2160, 4096, false},
        DeclaredCase{"Png4KLimitOff", true, 3840, 2160, 0, true}),
    [](const ::testing::TestParamInfo<DeclaredCase>& info) { return info.param.name; });

// With both a PNG and a DIB offered, the PNG is recorded, and the offered DIB, built from other
// pixels, is not what comes back.
TEST_F(ImageHistoryTest, BothPngAndBitmapOfferedRecordsThePngAndPutsBothBack) {
  const Bytes png = PngOf(2, 1, 7);
  const std::vector<uint8_t> bgra = {1, 2, 3, 0x40, 4, 5, 6, 0xC0};  // translucent
  fake::ScriptPng(png, DecodedPng{2, 1, bgra});
  fake::CopyImage(Dib(2, 1, 9), png);  // the bitmap, as such programs offer it, without alpha
  fake::TickTimer();
  ASSERT_EQ(ItemCount, 1);
  const std::shared_ptr<const Image> image = frmMain().mnuItemL.ImageOf(1);
  EXPECT_TRUE(image->Compressed()) << "held as the PNG alone at once";
  EXPECT_EQ(fake::PendingBackgroundWork(), 0u) << "nothing to encode";

  Copy(u"other");
  frmMain().mnuItemL.Click(1);
  // The restored DIB is the one decoded from the PNG, translucent alpha included, not the offered
  // bitmap.
  EXPECT_EQ(fake::state().clipboard.dib, *Dib32FromTopDownBgra(2, 1, bgra.data(), 8));
  EXPECT_EQ(fake::state().clipboard.png, png);
}

// A bitmap entry is encoded to PNG by the background worker. Restores before and after the
// encoding give the same DIB and never a PNG.
TEST_F(ImageHistoryTest, ABitmapEntryIsRestoredAlikeBeforeAndAfterItsPngIsMade) {
  MaxItems = 3;
  const Bytes dib = Dib(6, 5, 3);
  CopyDib(dib);
  const std::shared_ptr<const Image> image = frmMain().mnuItemL.ImageOf(1);
  const std::shared_ptr<const MenuPicture> picture = frmMain().mnuItemL.Picture(1);
  EXPECT_TRUE(image->HoldsBitmap());
  EXPECT_EQ(fake::PendingBackgroundWork(), 1u) << "the tick left the encoding to the worker";

  Copy(u"t");
  // Entry 1 is still the image, ahead of "t".
  frmMain().mnuItemL.Click(1);  // while the encoder still runs
  EXPECT_EQ(fake::state().clipboard.dib, dib);
  // This tick sees the restored image and moves its entry after "t", making it entry 2.
  fake::TickTimer();
  fake::FinishBackgroundWork();
  EXPECT_TRUE(image->Compressed());
  EXPECT_EQ(frmMain().mnuItemL.ImageOf(2), image);
  EXPECT_EQ(frmMain().mnuItemL.Picture(2), picture) << "the thumbnail stays as made";
  // "u" makes three entries: "t", the image, "u".
  Copy(u"u");
  frmMain().mnuItemL.Click(2);
  EXPECT_EQ(fake::state().clipboard.dib, dib);
  EXPECT_EQ(fake::state().clipboard.png, std::nullopt) << "a bitmap comes back as a bitmap alone";

  // An equal copy still finds it by its hash, held compressed.
  Copy(u"w");
  CopyDib(dib);
  EXPECT_THAT(Lines(), ElementsAre("u", "w", "Image, 6 × 5 *"));
  EXPECT_EQ(frmMain().mnuItemL.ImageOf(3), image);

  // A failing encoder keeps the bitmap: nothing lost.
  fake::FailPngEncodes(true);
  const Bytes other = Dib(3, 3, 4);
  CopyDib(other);
  fake::FinishBackgroundWork();
  EXPECT_TRUE(frmMain().mnuItemL.ImageOf(3)->HoldsBitmap());
  // "v" drops "w", leaving the 3 × 3 image as entry 2.
  Copy(u"v");
  frmMain().mnuItemL.Click(2);
  EXPECT_EQ(fake::state().clipboard.dib, other);
}

// Each malformed DIB, and a PNG the decoder refuses, stays unrecorded over several ticks. The
// refused PNG's clipboard is opened on the first tick only.
TEST_F(ImageHistoryTest, HostileBytesAreNotRecordedAndReadOnlyOnce) {
  Copy(u"before");
  Bytes lying = Dib(4, 4);
  // Raises the little-endian width from 4 to 65535, while the rows stay those of a 4 × 4 image.
  lying[4] = 0xFF;  // a width far beyond the rows the buffer holds
  lying[5] = 0xFF;
  for (const std::optional<Bytes>& dib :
       {std::optional<Bytes>(lying), std::optional<Bytes>(Bytes{40, 0, 0}),
        std::optional<Bytes>(Bytes{})}) {
    fake::CopyImage(dib, std::nullopt);
    fake::TickTimer(3);
    EXPECT_THAT(Lines(), ElementsAre("before"));
  }
  fake::CopyImage(std::nullopt, Bytes{'n', 'o', 't'});  // no PNG the decoder takes
  // Opens are counted from here, so five ticks must add only one.
  const int opens = fake::state().clipboard.opens;
  fake::TickTimer(5);
  EXPECT_THAT(Lines(), ElementsAre("before"));
  EXPECT_EQ(fake::state().clipboard.opens, opens + 1);
}

// Once an image is recorded and the history's change has been looked at, idle ticks neither open
// the clipboard nor look at it.
TEST_F(ImageHistoryTest, AnIdleTickWithAnImageOnTheClipboardOpensNothing) {
  CopyDib(Dib(64, 64));
  fake::TickTimer();  // the record changed the history: one more look, which only checks it
  const int opens = fake::state().clipboard.opens;
  const int looks = fake::state().clipboard.looks;
  fake::TickTimer(100);
  EXPECT_EQ(fake::state().clipboard.opens, opens);
  EXPECT_EQ(fake::state().clipboard.looks, looks);
  EXPECT_THAT(Lines(), ElementsAre("Image, 64 × 64 *"));
}

// Numbers count from the newest entry, so the older image line is &2. Only image lines carry a
// picture, and only while ShowPreview is on.
TEST_F(ImageHistoryTest, TheMenuShowsPreviewsWhenAskedAndNumbersImagesToo) {
  CopyDib(Dib(200, 100));
  Copy(u"text");
  NumberItems = true;
  for (bool preview : {true, false}) {
    ShowPreview = preview;
    std::vector<MenuLine> lines = frmMain().mnuBarL.VisibleLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].caption, u"&2 Image, 200 \u00D7 100");
    EXPECT_EQ(lines[1].caption, u"&1 text");
    EXPECT_EQ(lines[1].picture, nullptr);
    if (preview) {
      ASSERT_NE(lines[0].picture, nullptr);
      // 200 × 100 fitted to the 64-pixel box keeps its aspect: 64 × 32.
      EXPECT_EQ(lines[0].picture->width, 64u);
      EXPECT_EQ(lines[0].picture->height, 32u);
    } else {
      EXPECT_EQ(lines[0].picture, nullptr);
    }
  }
  // At 192 DPI the box doubles.
  fake::state().twipsPerPixelX = 7.5f;
  CopyDib(Dib(300, 300));
  EXPECT_EQ(frmMain().mnuItemL.Picture(ItemCount)->width, 128u);
}

// The menu keeps the entry each line showed. A click after the list has moved restores that entry,
// not whatever now sits at its index.
TEST_F(ImageHistoryTest, AClickFindsTheImageItSawAfterTheListMovedUnderTheMenu) {
  CopyDib(Dib(2, 2));
  CopyDib(Dib(3, 3));
  fake::state().onPopup = [](const std::vector<MenuLine>&) -> std::optional<std::size_t> {
    // Ticks go on under the open menu: the 2 × 2 image, shown on top, moves to the bottom.
    Copy(u"new");
    CopyDib(Dib(2, 2));
    return 0;  // the user chooses the top line as shown
  };
  // A left-button-up on the tray icon opens the popup, which runs onPopup.
  fake::TrayCallback(kWmLButtonUp);
  EXPECT_EQ(fake::state().clipboard.dib, Dib(2, 2));
}

// ---- settings

struct StoredCase {
  const char* name;
  std::vector<std::pair<const char16_t*, const char16_t*>> stored;
  bool remember, preview, limit;
  uint32_t limitK;
  friend void PrintTo(const StoredCase& c, std::ostream* os) { *os << c.name; }
};

class ImageSettingsAtStart : public ProgramTest,
                             public ::testing::WithParamInterface<StoredCase> {};

TEST_P(ImageSettingsAtStart, OnlyTheExactOppositeOfTheDefaultChangesOne) {
  const StoredCase& c = GetParam();
  // Each pair is written to the store before StartUp reads the settings.
  for (const auto& [key, value] : c.stored) StoreSetting(key, value);
  StartUp();
  EXPECT_EQ(RememberImages, c.remember);
  EXPECT_EQ(ShowPreview, c.preview);
  EXPECT_EQ(LimitImages, c.limit);
  EXPECT_EQ(ImageLimitK, c.limitK);
}

// The defaults are images off, preview on, and the limit on at 4096 K. Only "Yes" or "No" with
// exactly that casing changes a flag. A limit must be a whole number from 1 to 9999, and
// surrounding spaces are allowed.
INSTANTIATE_TEST_SUITE_P(
    Stored, ImageSettingsAtStart,
    ::testing::Values(
        StoredCase{"Nothing", {}, false, true, true, 4096},
        StoredCase{"AllChanged",
                   {{u"Remember Images", u"Yes"}, {u"Show Preview", u"No"},
                    {u"Limit Images", u"No"}, {u"Image Limit", u" 12 "}},
                   true, false, false, 12},
        StoredCase{"OtherSpellings",
                   {{u"Remember Images", u"yes"}, {u"Show Preview", u"no"},
                    {u"Limit Images", u"NO"}, {u"Image Limit", u"9999"}},
                   false, true, true, 9999},
        StoredCase{"LimitTooHigh", {{u"Image Limit", u"10000"}}, false, true, true, 4096},
        StoredCase{"LimitZero", {{u"Image Limit", u"0"}}, false, true, true, 4096},
        StoredCase{"LimitFraction", {{u"Image Limit", u"1.5"}}, false, true, true, 4096},
        StoredCase{"LimitLetters", {{u"Image Limit", u"12k"}}, false, true, true, 4096}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return info.param.name; });

class ImageOptionsTest : public ProgramTest {
 protected:
  // Which of Check3, Check4, Label2 and Text1 take input, as a string of 0 and 1.
  static std::string Enabled(Form& form) {
    // The result's characters follow this order: Check3, Check4, Label2, Text1.
    std::string out;
    for (const char* name : {"Check3", "Check4", "Label2", "Text1"}) {
      out += form[name].Enabled() ? '1' : '0';
    }
    return out;
  }
};

// Check2 switches the whole group on and off; Check4 switches only the text box, leaving Label2
// on. Cancel keeps the settings and stores none.
TEST_F(ImageOptionsTest, TheGroupComesAliveWithRememberImagesAndTheBoxWithTheLimit) {
  ChooseOptions([](Form& form) {
    EXPECT_EQ(form["Check2"].Value(), kUnchecked);
    EXPECT_EQ(form["Check3"].Value(), kChecked);
    EXPECT_EQ(form["Check4"].Value(), kChecked);
    EXPECT_EQ(form["Text1"].GetText(), u"4096");
    EXPECT_EQ(Enabled(form), "0000");
    fake::Click(form, "Check2");
    EXPECT_EQ(Enabled(form), "1111");
    fake::Click(form, "Check4");
    EXPECT_EQ(Enabled(form), "1110");
    fake::Click(form, "Check2");
    EXPECT_EQ(Enabled(form), "0000");
    // Turns both boxes back on so the text box takes typing.
    fake::Click(form, "Check2");
    fake::Click(form, "Check4");
    fake::Type(form, "Text1", u"12345");
    EXPECT_EQ(form["Text1"].GetText(), u"1234") << "the box takes 4 characters";
    fake::Click(form, "cmdCancel");
  });
  EXPECT_FALSE(RememberImages);
  EXPECT_TRUE(NoSettingsStored());
}

// One row of the Options limit table; limitK is the limit expected afterwards.
struct LimitTextCase {
  const char* name;
  bool remember, limit;
  const char16_t* typed;
  std::optional<uint32_t> limitK;  // nullopt: refused with the message
  friend void PrintTo(const LimitTextCase& c, std::ostream* os) { *os << c.name; }
};

class ImageOptionsLimit : public ImageOptionsTest,
                          public ::testing::WithParamInterface<LimitTextCase> {};

// OK validates the typed limit only with both Check2 and Check4 on. A refused limit shows one
// message box and keeps the dialog open.
TEST_P(ImageOptionsLimit, OkChecksTheLimitOnlyWhenItApplies) {
  const LimitTextCase& c = GetParam();
  // Answers the single range message with OK.
  fake::state().msgBoxAnswers = {MsgBoxResult::kOk};
  ChooseOptions([&](Form& form) {
    if (c.remember) fake::Click(form, "Check2");
    if (c.remember && !c.limit) fake::Click(form, "Check4");
    form["Text1"].UserSetText(c.typed);
    fake::Click(form, "cmdOK");
    // Escape closes the still-open dialog without saving.
    if (!c.limitK) {
      EXPECT_TRUE(form.Visible());
      fake::PressEscape(form);
    }
  });
  // When the limit is refused, nothing is stored and images stay off.
  if (!c.limitK) {
    ASSERT_EQ(fake::state().msgBoxes.size(), 1u);
    EXPECT_EQ(fake::state().msgBoxes[0].prompt, kImageLimitRangeMessage);
    EXPECT_EQ(fake::state().msgBoxes[0].style, kMbOk);
    EXPECT_EQ(fake::state().msgBoxes[0].title, u"Quorvel");
    EXPECT_TRUE(NoSettingsStored());
    EXPECT_FALSE(RememberImages);
    return;
  }
  EXPECT_TRUE(fake::state().msgBoxes.empty());
  EXPECT_EQ(StoredSetting(u"Remember Images"), Text(c.remember ? u"Yes" : u"No"));
  EXPECT_EQ(StoredSetting(u"Show Preview"), Text(u"Yes"));
  // Limit Images is stored as "No" only when Check4 was cleared, which the test does only after
  // turning Check2 on.
  EXPECT_EQ(StoredSetting(u"Limit Images"), Text(c.remember && !c.limit ? u"No" : u"Yes"));
  // The typed text is stored as it stands, even where it was not taken as the limit.
  EXPECT_EQ(StoredSetting(u"Image Limit"), Text(c.typed));
  EXPECT_EQ(RememberImages, c.remember);
  // With either box off, the limit stays at its 4096 default.
  EXPECT_EQ(ImageLimitK, *c.limitK);
}

// 1 and 9999 are the ends of the accepted range.
INSTANTIATE_TEST_SUITE_P(
    Texts, ImageOptionsLimit,
    ::testing::Values(LimitTextCase{"Lowest", true, true, u"1", 1},
                      LimitTextCase{"Highest", true, true, u"9999", 9999},
                      LimitTextCase{"Zero", true, true, u"0", std::nullopt},
                      LimitTextCase{"Empty", true, true, u"", std::nullopt},
                      LimitTextCase{"Fraction", true, true, u"1.5", std::nullopt},
                      LimitTextCase{"Negative", true, true, u"-5", std::nullopt},
                      LimitTextCase{"Letters", true, true, u"12k", std::nullopt},
                      // Unchecked boxes leave a wrong text alone: stored, not taken.
                      LimitTextCase{"LimitOffTakesAnyText", true, false, u"abc", 4096},
                      LimitTextCase{"RememberOffTakesAnyText", false, true, u"0", 4096}),
    [](const ::testing::TestParamInfo<LimitTextCase>& info) { return info.param.name; });

// Turning images off keeps the recorded image entry but records no new image, and the existing
// entry loses its check.
TEST_F(ImageOptionsTest, TurningImagesOffKeepsTheImageEntries) {
  RememberImages = true;
  fake::CopyImage(Dib(2, 2), std::nullopt);
  fake::TickTimer();
  ChooseOptions([](Form& form) {
    EXPECT_EQ(form["Check2"].Value(), kChecked);
    fake::Click(form, "Check2");
    fake::Click(form, "cmdOK");
  });
  EXPECT_FALSE(RememberImages);
  EXPECT_EQ(ItemCount, 1);
  fake::CopyImage(Dib(3, 3), std::nullopt);
  fake::TickTimer();
  EXPECT_EQ(ItemCount, 1) << "no new image is recorded";
  EXPECT_FALSE(frmMain().mnuItemL.Checked(1));
}

}  // namespace
}  // namespace quorvel::testing
