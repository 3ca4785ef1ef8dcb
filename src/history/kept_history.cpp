#include "history/kept_history.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "history/history_list.h"
#include "platform/data_files.h"
#include "platform/errors.h"
#include "history/history_entries.h"
#include "history/history_host.h"

namespace quorvel {

bool KeepHistory = false;

namespace {
// The disk is written from a thread of its own: sealing and writing a large text or a
// screenshot must never delay a tick. Only the newest state matters, so a state handed over
// while an older one waits replaces it.
class Writer {
 public:
  explicit Writer(std::unique_ptr<HistoryStore> store) : store_(std::move(store)) {}
  ~Writer() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    changed_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  void Post(KeptState state) {
    std::lock_guard lock(mutex_);
    pending_ = std::move(state);
    if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    changed_.notify_all();
  }

  void Wait() {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return !pending_ && !busy_; });
  }

 private:
  void Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
      changed_.wait(lock, [this] { return pending_ || stop_; });
      if (!pending_) return;
      KeptState state = std::move(*pending_);
      pending_.reset();
      busy_ = true;
      lock.unlock();
      // A failed write leaves a whole earlier state on the disk; the next change tries again.
      store_->Write(state);
      state = {};  // the texts are let go here, not under the lock
      lock.lock();
      busy_ = false;
      changed_.notify_all();
    }
  }

  std::unique_ptr<HistoryStore> store_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::optional<KeptState> pending_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

struct Kept {
  std::unique_ptr<Writer> writer;
  uint32_t savedChanges = 0;
  bool onDisk = false;  // whether the folder may hold something that a change must update
};
Kept g_kept;

KeptState CurrentState() {
  KeptState state;
  ResumeNext([&] {
    HistoryEntries entries = CurrentEntries();
    state.pinned = std::move(entries.pinned);
    if (KeepHistory) state.history = std::move(entries.history);
  });
  return state;
}

void Post() {
  g_kept.savedChanges = HistoryChanges;
  KeptState state = CurrentState();
  // With nothing to keep and nothing kept, no file and no folder is made.
  if (state.empty() && !g_kept.onDisk) return;
  g_kept.onDisk = !state.empty();
  g_kept.writer->Post(std::move(state));
}

// The window's parts as they are, but the tip only once, at the end: each tip is a round trip to
// the shell's tray, which under load answers slowly, and a start that restores a hundred entries
// must not wait for a hundred of them.
class TipAtTheEnd final : public HistoryHost {
 public:
  explicit TipAtTheEnd(HistoryHost* real) : real_(real) { SetHistoryHost(this); }
  ~TipAtTheEnd() {
    SetHistoryHost(real_);
    if (real_ == nullptr) return;
    ResumeNext([&] {
      if (tip_) real_->ShowTip(std::move(*tip_));
    });
  }
  TipAtTheEnd(const TipAtTheEnd&) = delete;
  TipAtTheEnd& operator=(const TipAtTheEnd&) = delete;

  MenuItemArray& HistoryItems() override { return Real().HistoryItems(); }
  MenuItemArray& PinnedItems() override { return Real().PinnedItems(); }
  void ShowPinSeparator(bool shown) override { Real().ShowPinSeparator(shown); }
  void ShowTip(Text tip) override { tip_ = std::move(tip); }
  void ShowFirstTip() override { tip_.reset(); }

 private:
  HistoryHost& Real() {
    if (real_ == nullptr) throw RuntimeError(kErrInternal, "The history has no window");
    return *real_;
  }
  HistoryHost* real_;
  std::optional<Text> tip_;
};

// The image as the history held it, compressed: its pixels are decoded only when it is put back.
std::optional<Image> ImageOfStored(const StoredImage& stored) {
  return Image::FromCompressed(CompressedImage{stored.dibHead, stored.png,
                                               static_cast<PngRows>(stored.rows),
                                               stored.pngIsOriginal, stored.hash});
}
}  // namespace

void LoadKeptHistory(bool keep) {
  KeepHistory = keep;
  auto store = std::make_unique<HistoryStore>(StoreFolder());
  LoadedStore loaded = store->Load(keep);
  g_kept.onDisk = data_files::FolderExists(store->folder());
  // The store learns each entry's handles before the history takes them, so that the first
  // write after the start does not write them again.
  auto valueOf = [&](StoredEntry& stored) -> std::optional<EntryValue> {
    EntryValue value;
    if (stored.text) {
      value.text = SharedText(std::move(*stored.text));
    } else if (stored.image) {
      std::optional<Image> image;
      ResumeNext([&] { image = ImageOfStored(*stored.image); });
      if (!image) return std::nullopt;
      value.image = std::make_shared<const Image>(std::move(*image));
    } else {
      return std::nullopt;
    }
    store->Adopt(value, stored.id);
    return value;
  };
  {
    TipAtTheEnd oneTip(CurrentHistoryHost());
    for (StoredEntry& stored : loaded.pinned) {
      if (std::optional<EntryValue> value = valueOf(stored)) {
        ResumeNext([&] { RestorePinnedEntry(std::move(*value)); });
      }
    }
    for (StoredEntry& stored : loaded.history) {
      if (!keep) break;
      if (std::optional<EntryValue> value = valueOf(stored)) {
        ResumeNext([&] { RestoreHistoryEntry(std::move(*value)); });
      }
    }
  }
  g_kept.writer = std::make_unique<Writer>(std::move(store));
  g_kept.savedChanges = HistoryChanges;
  // A history kept by a run that had the setting on goes at once, as turning it off would.
  if (!keep && !loaded.history.empty()) Post();
}

void SaveHistoryIfChanged() {
  if (!g_kept.writer || HistoryChanges == g_kept.savedChanges) return;
  Post();
}

void ChangeKeepHistory(bool keep) {
  if (keep == KeepHistory) return;
  KeepHistory = keep;
  if (g_kept.writer) Post();
}

void FinishSaving() {
  SaveHistoryIfChanged();
  if (g_kept.writer) g_kept.writer->Wait();
}

void ResetKeptHistory() {
  g_kept = Kept{};
  KeepHistory = false;
}

}  // namespace quorvel
