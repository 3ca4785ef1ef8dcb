// A text on the clipboard larger than the memory the program has left: the tick that tries to
// read it gives up without harm, and the next new text is recorded. Another program copies the
// text, and this test first takes most of its own address space, so the read really runs out.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "error_of.h"
#include "history/clipboard_watcher.h"
#include "history/history_list.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "shell/frm_main.h"
#include "win32/here.h"

namespace quorvel::testing {
namespace {

constexpr std::size_t kHugeMillions = 200;  // characters, two bytes each: 400 MB
constexpr std::size_t kLeftFree = 128u << 20;

// Reserves the address space, all but about kLeftFree of it, for the life of the object.
class AddressSpaceTaken {
 public:
  AddressSpaceTaken() {
    for (std::size_t size = 1u << 30; size >= (1u << 20); size /= 2) {
      while (void* p = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS)) {
        blocks_.push_back({p, size});
      }
    }
    // Room for the program's and the test's own small needs, in pieces far smaller than the text.
    std::size_t freed = 0;
    while (freed < kLeftFree && !blocks_.empty()) {
      freed += blocks_.back().second;
      VirtualFree(blocks_.back().first, 0, MEM_RELEASE);
      blocks_.pop_back();
    }
  }
  ~AddressSpaceTaken() {
    for (const auto& [p, size] : blocks_) VirtualFree(p, 0, MEM_RELEASE);
  }
  AddressSpaceTaken(const AddressSpaceTaken&) = delete;
  AddressSpaceTaken& operator=(const AddressSpaceTaken&) = delete;

 private:
  std::vector<std::pair<void*, std::size_t>> blocks_;
};

DWORD RunDriver(const std::wstring& args) {
  HANDLE process = StartDriver(args);
  if (!process) return 1000;
  WaitForSingleObject(process, 60000);
  DWORD code = 1001;
  GetExitCodeProcess(process, &code);
  CloseHandle(process);
  return code;
}

class HugeText : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetProgramState();
    frmMain();
  }
  void TearDown() override {
    clipboard::Clear();
    ResetProgramState();
  }
};

TEST_F(HugeText, AReadThatRunsOutOfMemoryIsSkippedAndTheNextTextIsRecorded) {
  clipboard::SetText(u"before");
  Timer_Timer();
  ASSERT_EQ(ItemCount, 1);

  {
    AddressSpaceTaken taken;
    void* room = VirtualAlloc(nullptr, kHugeMillions * 2000000, MEM_RESERVE, PAGE_NOACCESS);
    if (room != nullptr) VirtualFree(room, 0, MEM_RELEASE);
    ASSERT_EQ(room, nullptr) << "the test left room for the whole text";

    ASSERT_EQ(RunDriver(L"copy-huge " + std::to_wstring(kHugeMillions)), 0u);
    ASSERT_TRUE(clipboard::HasText());
    // Out of memory, not busy: the poll does not read it again.
    EXPECT_EQ(ErrorOf([] { clipboard::GetText(); }), kErrOutOfMemory);
    for (int i = 0; i < 3; ++i) Timer_Timer();
    EXPECT_EQ(ItemCount, 1);
    EXPECT_EQ(frmMain().mnuItemL.Tag(1), u"before");

    clipboard::SetText(u"after");
    Timer_Timer();
  }
  ASSERT_EQ(ItemCount, 2);
  EXPECT_EQ(frmMain().mnuItemL.Tag(2), u"after");
  EXPECT_TRUE(frmMain().mnuItemL.Checked(2));
}

}  // namespace
}  // namespace quorvel::testing
