#include "history/history_list.h"

#include <algorithm>
#include <new>

#include "history/entry_steps.h"
#include "history/history_host.h"
#include "history/image_settings.h"
#include "images/image.h"
#include "images/thumbnail.h"
#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/errors.h"

namespace quorvel {

int16_t ItemCount = 0;
int16_t MaxItems = kDefaultMaxItems;
uint32_t HistoryChanges = 0;

Text EscapeAmpersands(Text text) {
  Text result;
  std::size_t from = 0;
  for (std::size_t at = text.find(u'&'); at != Text::npos; at = text.find(u'&', from)) {
    result.append(text, from, at - from + 1);
    result += u'&';
    from = at + 1;
  }
  result.append(text, from, Text::npos);
  return result;
}

namespace {
bool IsControl(char16_t c) { return c < 32; }
bool IsBlank(char16_t c) { return c == u' ' || IsControl(c); }
bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

// The text as one line shows it, trimmed, and only as much of its start as a caption or a tip
// can show: a text can be megabytes long. Line breaks show as boxes in a menu and a tab jumps
// to its shortcut column, so each run of control characters counts as one space.
Text ShownStart(TextView text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && IsBlank(text[first])) ++first;
  while (last > first && IsBlank(text[last - 1])) --last;
  Text shown;
  // One unit beyond the cut, so that the cut can tell whether it splits a pair.
  for (std::size_t i = first; i < last && shown.size() <= kCaptionLength; ++i) {
    if (!IsControl(text[i])) {
      shown += text[i];
    } else if (!IsControl(text[i - 1])) {
      shown += u' ';
    }
  }
  return shown;
}

// The first `count` units, one fewer where the last would be the first half of a pair: half a
// character shows as a box of its own.
Text CutWhole(TextView text, std::size_t count) {
  if (text.size() <= count) return Text(text);
  if (count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) --count;
  return Text(text.substr(0, count));
}
}  // namespace

// Doubling comes before the cut, so a caption may end in a lone "&". Doubling adds no spaces,
// so trimming first gives the same caption.
Text CaptionOf(TextView text) {
  return CutWhole(EscapeAmpersands(ShownStart(text)), kCaptionLength);
}

Text TipOf(TextView text) { return CutWhole(ShownStart(text), kCaptionLength); }

HeldEntry EntryAt(const MenuItemArray& items, int16_t index) {
  return HeldEntry{items.Tag(index), items.ImageOf(index), items.Picture(index)};
}

Text TipOfEntry(const HeldEntry& entry, const Text& caption) {
  return entry.image ? caption : TipOf(entry.text.get());
}

// The order of the settings is the one the menu array has always been filled in.
void LoadNewest(MenuItemArray& items, const Text& caption, const HeldEntry& value, bool checked) {
  ResumeNext([&] { items.Load(ItemCount); });
  ResumeNext([&] { items.SetCaption(ItemCount, caption); });
  ResumeNext([&] { items.SetVisible(ItemCount, true); });
  ResumeNext([&] { items.SetTag(ItemCount, value.text); });
  if (value.image) ResumeNext([&] { items.SetImage(ItemCount, value.image, value.picture); });
  ResumeNext([&] { items.SetEnabled(ItemCount, true); });
  ResumeNext([&] { items.SetChecked(ItemCount, checked); });
}

// The entry keeps its own shared value: a menu that is open meanwhile knows the entry by it, and
// the click on it must still find it at its new place.
void MoveToNewest(MenuItemArray& items, int16_t i, const Text& caption, const Text& tip,
                  bool checked) {
  HeldEntry kept;
  ResumeNext([&] { kept = EntryAt(items, i); });
  ResumeNext([&] { items.Unload(i); });
  ResumeNext([&] { ShiftHistory(static_cast<int16_t>(i + 1), ItemCount); });
  LoadNewest(items, caption, kept, checked);
  ResumeNext([&] { ShowHistoryTip(tip); });
  NotifyEntryChanged(EntryChange::kMoved, kept, false);
}

void AppendToHistory(MenuItemArray& items, const Text& caption, const HeldEntry& value,
                     const Text& tip, bool checked) {
  if (ItemCount == MaxItems) {
    HeldEntry dropped;
    ResumeNext([&] { dropped = EntryAt(items, 1); });
    ResumeNext([&] { ShiftHistory(1, ItemCount); });
    --ItemCount;
    NotifyEntryChanged(EntryChange::kRemoved, dropped, false);
  }
  ++ItemCount;
  LoadNewest(items, caption, value, checked);
  ResumeNext([&] { ShowHistoryTip(tip); });
  ResumeNext([&] { items.SetVisible(0, false); });
}

// Resume-next: a step that fails is skipped and the next one runs.
void AddToHistory(Text text) {
  MenuItemArray& items = HistoryItems();
  if (text == u"-") return;  // a separator line in a menu, never an entry
  ++HistoryChanges;
  // The text's one shared copy: moving entries later copies this handle, not the text. Without
  // memory for it there is nothing to record.
  SharedText shared;
  if (!ResumeNext([&] { shared = SharedText(std::move(text)); })) return;
  Text caption;
  ResumeNext([&] { caption = CaptionOf(shared.get()); });
  Text tip;
  ResumeNext([&] { tip = TipOf(shared.get()); });
  ResumeNext([&] { items.SetChecked(ItemCount, false); });

  for (int16_t i = 1; i <= ItemCount; ++i) {
    bool equal = true;  // a failing test takes the branch, as resume-next does
    ResumeNext([&] { equal = !items.ImageOf(i) && items.Tag(i) == shared; });
    if (!equal) continue;
    MoveToNewest(items, i, caption, tip, true);
    return;
  }
  const HeldEntry added{shared, nullptr, nullptr};
  AppendToHistory(items, caption, added, tip, true);
  NotifyEntryChanged(EntryChange::kAdded, added, false);
}

void AddImageToHistory(Image image) {
  MenuItemArray& items = HistoryItems();
  ++HistoryChanges;
  const Text caption = ImageCaption(image.width(), image.height());
  ResumeNext([&] { items.SetChecked(ItemCount, false); });

  for (int16_t i = 1; i <= ItemCount; ++i) {
    bool equal = false;
    ResumeNext([&] { equal = items.ImageOf(i) && *items.ImageOf(i) == image; });
    if (!equal) continue;
    MoveToNewest(items, i, caption, caption, true);
    return;
  }
  // The thumbnail is made once, here; an image too large to hold twice is skipped.
  HeldEntry value;
  const bool held = ResumeNext([&] {
    value.image = std::make_shared<const Image>(std::move(image));
    std::optional<Thumbnail> thumbnail = MakeThumbnail(*value.image, PreviewBox());
    if (thumbnail) {
      value.picture = std::make_shared<const MenuPicture>(
          MenuPicture{thumbnail->width, thumbnail->height, std::move(thumbnail->pixels)});
    }
  });
  if (!held) return;
  AppendToHistory(items, caption, value, caption, true);
  // From here on the entry is held compressed: a PNG that came as one lets go of its bitmap
  // now, a bitmap once the worker has made its PNG.
  value.image->ReleaseBitmap();
  CompressInBackground(*value.image);
  NotifyEntryChanged(EntryChange::kAdded, value, false);
}

// No handling of its own: a failure ends it and the caller goes on.
void ShiftHistory(int16_t first, int16_t last) {
  MenuItemArray& items = HistoryItems();
  if (first == 1) {
    items.Unload(1);
    first = 2;
  }
  const int16_t gap = static_cast<int16_t>(first - 1);
  items.Load(gap);
  items.SetVisible(gap, true);
  items.SetEnabled(gap, true);
  for (int16_t i = first; i <= last; ++i) {
    items.SetTag(static_cast<int16_t>(i - 1), items.Tag(i));
    items.SetCaption(static_cast<int16_t>(i - 1), items.Caption(i));
    items.SetImage(static_cast<int16_t>(i - 1), items.ImageOf(i), items.Picture(i));
  }
  items.Unload(last);
}

void UnloadHistoryItem(int16_t index) {
  ResumeNext([&] { HistoryItems().Unload(index); });
}

void ApplyMaxItems(int16_t newMax) {
  ++HistoryChanges;
  if (newMax < MaxItems) {
    std::vector<HeldEntry> cut;
    for (int16_t k = static_cast<int16_t>(newMax + 1); k <= ItemCount; ++k) {
      ResumeNext([&] { cut.push_back(EntryAt(HistoryItems(), k)); });
    }
    // Indices above ItemCount are not loaded; UnloadHistoryItem ignores them.
    for (int16_t k = static_cast<int16_t>(newMax + 1); k <= MaxItems; ++k) UnloadHistoryItem(k);
    if (ItemCount > newMax) ItemCount = newMax;
    for (const HeldEntry& entry : cut) NotifyEntryChanged(EntryChange::kRemoved, entry, false);
  }
  MaxItems = newMax;
}

void ChangeClipboardOrBeep(const std::function<void()>& change) {
  // A copy of a huge text that memory cannot hold is given up the same way as a busy clipboard.
  try {
    change();
  } catch (const RuntimeError& e) {
    if (e.number() != kErrClipboardBusy && e.number() != kErrOutOfMemory) throw;
    app::Beep();
  } catch (const std::bad_alloc&) {
    app::Beep();
  }
}

void mnuItemL_Click(int16_t Index) { RestoreEntry(HistoryItems(), Index); }

void mnuPinL_Click(int16_t Index) { RestoreEntry(PinnedItems(), Index); }

bool RestoreEntry(const MenuItemArray& items, int16_t index) {
  SharedText tag = items.Tag(index);
  std::shared_ptr<const Image> image = items.ImageOf(index);
  // As CF_DIB, from which the system makes the other bitmap formats, and as the original "PNG"
  // bytes when it came as one: a program that reads PNG gets what was copied. An image's
  // bitmap is made again here from the PNG that holds it.
  bool put = false;
  try {
    if (image) {
      const std::shared_ptr<const Bytes> dib = image->Dib();
      put = dib && clipboard::SetImage(*dib, image->PngIsOriginal() ? image->Png() : Bytes());
    } else {
      put = clipboard::SetText(tag.get());
    }
  } catch (const std::bad_alloc&) {
    put = false;  // the clipboard is left as it was
  }
  if (!put) app::Beep();
  return put;
}

}  // namespace quorvel
