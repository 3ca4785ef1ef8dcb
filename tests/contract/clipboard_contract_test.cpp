// The clipboard as every backend must offer it: run against the fake natively and against the
// real Windows clipboard under Wine, with another program acting through the harness.
#include <gtest/gtest.h>

#include "contract/harness.h"
#include "platform/clipboard.h"
#include "error_of.h"
#include "platform/errors.h"

namespace quorvel {
namespace {

const Text kMixed =
    u"Grüße 👋🏽 — 你好，世界 — שלום עולם — مرحبا\tA & B && C\r\nsecond line\r\n  ";

class ClipboardContract : public ::testing::Test {
 protected:
  void SetUp() override { harness::ResetWorld(); }
};

TEST_F(ClipboardContract, ReadsAnotherProgramsTextWhole) {
  for (const Text& text : {kMixed, Text(u"-"), Text(u"   "), Text(u"x")}) {
    harness::OtherProgramCopies(text);
    EXPECT_TRUE(clipboard::HasText());
    EXPECT_EQ(clipboard::GetText(), text);
  }
}

TEST_F(ClipboardContract, AnotherProgramReadsWhatWeSetWhole) {
  harness::OtherProgramCopies(u"before");
  EXPECT_TRUE(clipboard::SetText(kMixed));
  EXPECT_EQ(harness::OtherProgramReads(), std::optional<Text>(kMixed));
  EXPECT_TRUE(clipboard::HasText());
  EXPECT_EQ(clipboard::GetText(), kMixed);
}

TEST_F(ClipboardContract, EmptyTextIsTextThatReadsEmpty) {
  harness::OtherProgramCopies(u"");
  EXPECT_TRUE(clipboard::HasText());
  EXPECT_EQ(clipboard::GetText(), u"");
}

TEST_F(ClipboardContract, ClearLeavesNoText) {
  harness::OtherProgramCopies(u"something");
  clipboard::Clear();
  EXPECT_FALSE(clipboard::HasText());
  EXPECT_EQ(harness::OtherProgramReads(), std::nullopt);
}

TEST_F(ClipboardContract, DataWithoutTextIsNoText) {
  harness::OtherProgramCopiesNoText();
  EXPECT_FALSE(clipboard::HasText());
}

TEST_F(ClipboardContract, AnImageIsSeenBeforeItIsCopiedAndPngComesFirst) {
  const std::vector<uint8_t> dib = {40, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 32, 0,
                                    0, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                    0, 0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 4};
  const std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', 7};
  std::vector<clipboard::ImageOffer> offers;
  std::vector<std::vector<uint8_t>> heads;
  auto take = [&](std::size_t bytes) {
    return [&, bytes](const clipboard::ImageOffer& offer) {
      offers.push_back(offer);
      heads.emplace_back(offer.head, offer.head + offer.headSize);
      return bytes;
    };
  };

  EXPECT_TRUE(clipboard::SetImage(dib, png));
  EXPECT_TRUE(clipboard::HasImage());
  EXPECT_FALSE(clipboard::HasText());
  std::optional<clipboard::ClipboardImage> image = clipboard::GetImage(take(png.size()));
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->isPng) << "the PNG when both are there";
  EXPECT_EQ(image->bytes, png);
  ASSERT_EQ(offers.size(), 1u);
  EXPECT_TRUE(offers[0].isPng);
  EXPECT_EQ(offers[0].blockSize, png.size());
  EXPECT_EQ(heads[0], png);

  EXPECT_TRUE(clipboard::SetImage(dib, {}));
  image = clipboard::GetImage(take(dib.size()));
  ASSERT_TRUE(image.has_value());
  EXPECT_FALSE(image->isPng);
  EXPECT_EQ(image->bytes, dib);
  EXPECT_FALSE(offers.back().isPng);
  EXPECT_EQ(offers.back().blockSize, dib.size());
  EXPECT_EQ(heads.back(), dib);
  image = clipboard::GetImage(take(40));
  ASSERT_TRUE(image.has_value());
  EXPECT_EQ(image->bytes, std::vector<uint8_t>(dib.begin(), dib.begin() + 40)) << "as much as asked";
  EXPECT_EQ(clipboard::GetImage(take(0)), std::nullopt) << "none asked: not copied";
  EXPECT_EQ(clipboard::GetImage(take(dib.size() + 1)), std::nullopt) << "more than the block";

  clipboard::Clear();
  EXPECT_FALSE(clipboard::HasImage());
  harness::OtherProgramCopiesNoText();  // "PNG" bytes alone
  ASSERT_TRUE(clipboard::HasImage());
  image = clipboard::GetImage(take(4));
  ASSERT_TRUE(image.has_value());
  EXPECT_TRUE(image->isPng);
  EXPECT_EQ(image->bytes, (std::vector<uint8_t>{0x89, 'P', 'N', 'G'}));
}

TEST_F(ClipboardContract, ChangesMoveTheSequenceNumber) {
  uint32_t before = clipboard::SequenceNumber();
  EXPECT_EQ(clipboard::SequenceNumber(), before);
  harness::OtherProgramCopies(u"a");
  uint32_t afterCopy = clipboard::SequenceNumber();
  EXPECT_NE(afterCopy, before);
  clipboard::SetText(u"b");
  EXPECT_NE(clipboard::SequenceNumber(), afterCopy);
}

TEST_F(ClipboardContract, AClipboardHeldOpenByAnotherProgramFailsAsBusy) {
  harness::OtherProgramCopies(u"before");
  {
    harness::ClipboardHeldOpen held;
    EXPECT_EQ(ErrorOf([] { clipboard::GetText(); }), kErrClipboardBusy);
    EXPECT_FALSE(clipboard::SetText(u"mine")) << "a refused restore says so";
    EXPECT_EQ(ErrorOf([] { clipboard::Clear(); }), kErrClipboardBusy);
  }
  EXPECT_EQ(clipboard::GetText(), u"before");
}

// Text on offer whose data cannot be had is not an empty text: it fails as a busy clipboard
// does, so that the poll reads again.
TEST_F(ClipboardContract, TextOnOfferThatCannotBeHadFailsAsBusy) {
  harness::TextOfferedNotGiven offered;
  EXPECT_TRUE(clipboard::HasText());
  EXPECT_EQ(ErrorOf([] { clipboard::GetText(); }), kErrClipboardBusy);
}

struct MarkerCase {
  const char* name;
  friend void PrintTo(const MarkerCase& c, std::ostream* os) { *os << c.name; }
  harness::Marker marker;
  bool hidesText;
};

class SensitiveMarkers : public ClipboardContract,
                         public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(SensitiveMarkers, DecideWhetherTheTextMayBeRead) {
  harness::OtherProgramCopies(u"hunter2", {GetParam().marker});
  EXPECT_EQ(clipboard::HasText(), !GetParam().hidesText);
  if (GetParam().hidesText) {
    EXPECT_THROW(clipboard::GetText(), RuntimeError);
  } else {
    EXPECT_EQ(clipboard::GetText(), u"hunter2");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Markers, SensitiveMarkers,
    ::testing::Values(
        MarkerCase{"ViewerIgnore", {"Clipboard Viewer Ignore", std::nullopt}, true},
        MarkerCase{"ExcludeMonitor",
                   {"ExcludeClipboardContentFromMonitorProcessing", std::nullopt},
                   true},
        MarkerCase{"HistoryZero", {"CanIncludeInClipboardHistory", 0u}, true},
        MarkerCase{"CloudZero", {"CanUploadToCloudClipboard", 0u}, true},
        MarkerCase{"HistoryOne", {"CanIncludeInClipboardHistory", 1u}, false},
        MarkerCase{"CloudOne", {"CanUploadToCloudClipboard", 1u}, false},
        MarkerCase{"Unrelated", {"Rich Text Format", std::nullopt}, false}),
    [](const ::testing::TestParamInfo<MarkerCase>& info) { return info.param.name; });

}  // namespace
}  // namespace quorvel
