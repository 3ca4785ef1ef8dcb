#include "history/kept_history.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "history/history_list.h"
#include "images/dib.h"
#include "platform/data_files.h"
#include "platform/errors.h"
#include "platform/png_decode.h"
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

KeptEntry EntryAt(const MenuItemArray& items, int16_t k) {
  return KeptEntry{items.Tag(k), items.ImageOf(k), items.Picture(k)};
}

KeptState CurrentState() {
  KeptState state;
  if (KeepHistory) {
    ResumeNext([&] {
      const MenuItemArray& items = HistoryItems();
      for (int16_t k = 1; k <= ItemCount; ++k) {
        ResumeNext([&] { state.history.push_back(EntryAt(items, k)); });
      }
    });
  }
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

// The image of a kept PNG, as the poll would have recorded it from the clipboard.
std::optional<Image> ImageOfStored(const StoredImage& stored) {
  std::optional<DecodedPng> png = DecodePng(stored.png.data(), stored.png.size(), kMaxDibPixelBytes);
  if (!png) return std::nullopt;
  std::optional<Bytes> dib =
      Dib32FromTopDownBgra(png->width, png->height, png->bgra.data(), std::size_t{png->width} * 4);
  if (!dib) return std::nullopt;
  png->bgra = {};
  return Image::FromDib(dib->data(), dib->size(), stored.png.data(), stored.png.size());
}
}  // namespace

void LoadKeptHistory(bool keep) {
  KeepHistory = keep;
  auto store = std::make_unique<HistoryStore>(StoreFolder());
  LoadedStore loaded = store->Load(keep);
  g_kept.onDisk = data_files::FolderExists(store->folder());
  MenuItemArray& items = HistoryItems();
  if (keep) {
    for (StoredEntry& entry : loaded.history) {
      bool recorded = false;
      if (entry.text) {
        AddToHistory(*entry.text);
        ResumeNext([&] { recorded = ItemCount > 0 && items.Tag(ItemCount) == *entry.text; });
      } else if (entry.image) {
        std::optional<Image> image;
        ResumeNext([&] { image = ImageOfStored(*entry.image); });
        if (image) {
          AddImageToHistory(*image);
          ResumeNext([&] {
            recorded = ItemCount > 0 && items.ImageOf(ItemCount) && *items.ImageOf(ItemCount) == *image;
          });
        }
      }
      // The entry just recorded is the newest; the store has it on disk already.
      if (recorded) ResumeNext([&] { store->Adopt(EntryAt(items, ItemCount), entry.id); });
    }
    // The first tick checks the newest again if the clipboard still holds it.
    ResumeNext([&] { items.SetChecked(ItemCount, false); });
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
