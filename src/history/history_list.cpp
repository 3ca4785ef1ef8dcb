#include "history/history_list.h"

#include <algorithm>

#include "platform/app.h"
#include "platform/clipboard.h"
#include "platform/errors.h"
#include "shell/frm_main.h"
#include "shell/tray_icon.h"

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

namespace {
// Loads the newest element and makes it the entry of `text`; the order of the settings is the
// one the menu array has always been filled in.
void LoadNewest(MenuItemArray& items, const Text& caption, const SharedText& text) {
  ResumeNext([&] { items.Load(ItemCount); });
  ResumeNext([&] { items.SetCaption(ItemCount, caption); });
  ResumeNext([&] { items.SetVisible(ItemCount, true); });
  ResumeNext([&] { items.SetTag(ItemCount, text); });
  ResumeNext([&] { items.SetEnabled(ItemCount, true); });
  ResumeNext([&] { items.SetChecked(ItemCount, true); });
}
}  // namespace

// Resume-next: a step that fails is skipped and the next one runs.
void AddToHistory(Text text) {
  MenuItemArray& items = frmMain().mnuItemL;
  if (text == u"-") return;  // a separator line in a menu, never an entry
  ++HistoryChanges;
  // The text's one shared copy: moving entries later copies this handle, not the text. Without
  // memory for it there is nothing to record.
  SharedText shared;
  if (!ResumeNext([&] { shared = SharedText(std::move(text)); })) return;
  Text caption;
  ResumeNext([&] { caption = CaptionOf(shared.get()); });
  ResumeNext([&] { items.SetChecked(ItemCount, false); });

  for (int16_t i = 1; i <= ItemCount; ++i) {
    bool equal = true;  // a failing test takes the branch, as resume-next does
    ResumeNext([&] { equal = items.Tag(i) == shared; });
    if (!equal) continue;
    // The moved entry keeps its own shared text: a menu that is open meanwhile knows the entry
    // by it, and the click on it must still find it at its new place.
    ResumeNext([&] { shared = items.Tag(i); });
    ResumeNext([&] { items.Unload(i); });
    ResumeNext([&] { ShiftHistory(static_cast<int16_t>(i + 1), ItemCount); });
    LoadNewest(items, caption, shared);
    ResumeNext([&] { SetTrayTip(TipOf(shared.get())); });
    return;
  }

  if (ItemCount == MaxItems) {
    ResumeNext([&] { ShiftHistory(1, ItemCount); });
    --ItemCount;
  }
  ++ItemCount;
  LoadNewest(items, caption, shared);
  ResumeNext([&] { SetTrayTip(TipOf(shared.get())); });
  ResumeNext([&] { items.SetVisible(0, false); });
}

// No handling of its own: a failure ends it and the caller goes on.
void ShiftHistory(int16_t first, int16_t last) {
  MenuItemArray& items = frmMain().mnuItemL;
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
  }
  items.Unload(last);
}

void UnloadHistoryItem(int16_t index) {
  ResumeNext([&] { frmMain().mnuItemL.Unload(index); });
}

void ApplyMaxItems(int16_t newMax) {
  ++HistoryChanges;
  if (newMax < MaxItems) {
    // Indices above ItemCount are not loaded; UnloadHistoryItem ignores them.
    for (int16_t k = static_cast<int16_t>(newMax + 1); k <= MaxItems; ++k) UnloadHistoryItem(k);
    if (ItemCount > newMax) ItemCount = newMax;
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

void mnuItemL_Click(int16_t Index) {
  SharedText tag = frmMain().mnuItemL.Tag(Index);
  ChangeClipboardOrBeep([&] {
    clipboard::Clear();
    if (!tag.empty()) clipboard::SetText(tag.get());
  });
}

}  // namespace quorvel
