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
// The start of the trimmed text, enough for a caption or a tip: a text can be megabytes long and
// only its first characters are ever shown.
TextView TrimmedStart(TextView text) {
  std::size_t first = 0;
  std::size_t last = text.size();
  while (first < last && text[first] == u' ') ++first;
  while (last > first && text[last - 1] == u' ') --last;
  return text.substr(first, std::min(last - first, kCaptionLength));
}
}  // namespace

// Doubling comes before the cut, so a caption may end in a lone "&". Doubling adds no spaces,
// so trimming first gives the same caption.
Text CaptionOf(TextView text) {
  return Left(EscapeAmpersands(Text(TrimmedStart(text))), kCaptionLength);
}

Text TipOf(TextView text) { return Text(TrimmedStart(text)); }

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
  Text caption;
  ResumeNext([&] { caption = CaptionOf(text); });
  ResumeNext([&] { items.SetChecked(ItemCount, false); });

  // The text's one shared copy: moving entries later copies this handle, not the text.
  SharedText shared(std::move(text));
  for (int16_t i = 1; i <= ItemCount; ++i) {
    bool equal = true;  // a failing test takes the branch, as resume-next does
    ResumeNext([&] { equal = items.Tag(i) == shared; });
    if (!equal) continue;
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
  try {
    change();
  } catch (const RuntimeError& e) {
    if (e.number() != kErrClipboardBusy) throw;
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
