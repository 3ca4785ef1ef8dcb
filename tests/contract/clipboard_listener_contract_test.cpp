// The host window's clipboard listener as every backend must offer it: one notice for each change
// another program makes, and a one-shot retry timer that the reader arms while a read fails.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "contract/harness.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "platform/host_window.h"

namespace quorvel {
namespace {

class ClipboardListenerContract : public ::testing::Test {
 protected:
  void SetUp() override {
    harness::ResetWorld();
    HostWindowEvents events;
    events.clipboardUpdate = [this] {
      ++updates_;
      Read();
    };
    events.retryTick = [this] {
      ++retries_;
      Read();
    };
    window_ = std::make_unique<HostWindow>(std::move(events), 10);
    ASSERT_TRUE(window_->ListenToClipboard(true));
  }
  void TearDown() override {
    if (window_) window_->ListenToClipboard(false);
    window_.reset();
    harness::LetTimePass(0);
  }

  // As the program reads: a failed read arms the retry, a successful one ends it.
  void Read() {
    try {
      read_ = clipboard::HasText() ? std::optional<Text>(clipboard::GetText()) : std::nullopt;
      window_->CancelRetryTimer();
    } catch (const RuntimeError& e) {
      if (e.number() != kErrClipboardBusy) throw;
      ++failedReads_;
      window_->ArmRetryTimer(10);
    }
  }

  std::unique_ptr<HostWindow> window_;
  int updates_ = 0;
  int retries_ = 0;
  int failedReads_ = 0;
  std::optional<Text> read_;
};

TEST_F(ClipboardListenerContract, EachChangeByAnotherProgramArrivesOnce) {
  harness::OtherProgramCopies(u"copied elsewhere");
  harness::LetTimePass(300);
  EXPECT_EQ(updates_, 1);
  EXPECT_EQ(read_, std::optional<Text>(u"copied elsewhere"));

  harness::OtherProgramEmpties();
  harness::LetTimePass(300);
  EXPECT_EQ(updates_, 2);
  EXPECT_EQ(read_, std::nullopt);
  EXPECT_EQ(retries_, 0) << "no read failed, so nothing was retried";

  // Off: no further notice.
  ASSERT_FALSE(window_->ListenToClipboard(false));
  harness::OtherProgramCopies(u"unheard");
  harness::LetTimePass(300);
  EXPECT_EQ(updates_, 2);
}

TEST_F(ClipboardListenerContract, ABusyClipboardIsRetriedUntilItReads) {
  {
    harness::CopiedThenHeld held(u"read at last");
    harness::LetTimePass(200);
    EXPECT_EQ(updates_, 1);
    EXPECT_GE(failedReads_, 3) << "the retry ran again while the clipboard stayed busy";
    EXPECT_EQ(read_, std::nullopt);
  }
  harness::LetTimePass(200);
  EXPECT_EQ(read_, std::optional<Text>(u"read at last"));
  const int retries = retries_;
  harness::LetTimePass(200);
  EXPECT_EQ(retries_, retries) << "a read that succeeded ended the retries";
}

}  // namespace
}  // namespace quorvel
