// The history list and the poll on the in-memory toolkit: what one record, move, drop and tick
// costs, for short, long and very long texts. Prints figures; asserts nothing.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "history/clipboard_watcher.h"
#include "history/history_list.h"
#include "platform/fake/fake.h"
#include "shell/frm_main.h"
#include "shell/tray_icon.h"

namespace quorvel {
namespace {

// Distinct texts of one length that differ only in their last characters, so every comparison
// with an entry runs to the end.
std::vector<Text> Texts(std::size_t count, std::size_t length) {
  std::vector<Text> texts;
  for (std::size_t i = 0; i < count; ++i) {
    Text t(length, u'x');
    Text tail = FromUtf8(std::to_string(i));
    t.replace(t.size() - std::min(t.size(), tail.size()), tail.size(), tail);
    texts.push_back(t);
  }
  return texts;
}

void FreshProgram(int16_t maxItems) {
  ResetProgramState();
  fake::Reset();
  MaxItems = maxItems;
  AddTrayIcon();
}

void Fill(const std::vector<Text>& texts, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) AddToHistory(texts[i]);
}

// A new text appended to a list that has room: compared with every entry, then loaded.
void BM_AddToHistoryAppend(benchmark::State& state) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const std::vector<Text> texts = Texts(100, length);
  std::vector<Text> batch;
  std::size_t next = 0;
  for (auto _ : state) {
    if (next == batch.size()) {
      state.PauseTiming();
      FreshProgram(100);
      Fill(texts, 50);
      batch.assign(texts.begin() + 50, texts.begin() + 99);
      next = 0;
      state.ResumeTiming();
    }
    AddToHistory(std::move(batch[next++]));
  }
  ResetProgramState();
}

// Records texts from `texts`, 100 of them full, starting at `first` and going round: copies of
// the texts are made in batches outside the timing, so each record takes its text by move as the
// poll hands it over.
void RecordRound(benchmark::State& state, const std::vector<Text>& texts, std::size_t first) {
  FreshProgram(100);
  Fill(texts, 100);
  std::vector<Text> batch;
  std::size_t next = 0;
  std::size_t cursor = first;
  for (auto _ : state) {
    if (next == batch.size()) {
      state.PauseTiming();
      batch.clear();
      for (std::size_t i = 0; i < 100; ++i) batch.push_back(texts[(cursor + i) % texts.size()]);
      cursor += 100;
      next = 0;
      state.ResumeTiming();
    }
    AddToHistory(std::move(batch[next++]));
  }
  ResetProgramState();
}

// The oldest of 100 entries copied again: it moves to the newest place past 99 entries.
void BM_AddToHistoryMoveOldest(benchmark::State& state) {
  RecordRound(state, Texts(100, static_cast<std::size_t>(state.range(0))), 0);
}

// A new text at the maximum of 100: compared with all, the oldest dropped, the rest shifted.
void BM_AddToHistoryDropAt100(benchmark::State& state) {
  RecordRound(state, Texts(200, static_cast<std::size_t>(state.range(0))), 100);
}

// A tick while nothing changed: the newest entry's text is on the clipboard.
void BM_TickIdle(benchmark::State& state) {
  FreshProgram(25);
  fake::CopyText(Text(static_cast<std::size_t>(state.range(0)), u'x'));
  fake::TickTimer(2);
  for (auto _ : state) Timer_Timer();
  ResetProgramState();
}

// A tick after the clipboard changed to the same text again: has text, read, compare.
void BM_TickChanged(benchmark::State& state) {
  FreshProgram(25);
  fake::CopyText(Text(static_cast<std::size_t>(state.range(0)), u'x'));
  fake::TickTimer(2);
  for (auto _ : state) {
    fake::ChangeClipboard();
    Timer_Timer();
  }
  ResetProgramState();
}

// Text lengths in characters: 10, 10 K and 1 M.
#define QUORVEL_SIZES ->Arg(10)->Arg(10 * 1024)->Arg(1024 * 1024)->Unit(benchmark::kMicrosecond)
BENCHMARK(BM_AddToHistoryAppend) QUORVEL_SIZES;
BENCHMARK(BM_AddToHistoryMoveOldest) QUORVEL_SIZES;
BENCHMARK(BM_AddToHistoryDropAt100) QUORVEL_SIZES;
BENCHMARK(BM_TickIdle) QUORVEL_SIZES;
BENCHMARK(BM_TickChanged) QUORVEL_SIZES;

}  // namespace
}  // namespace quorvel

BENCHMARK_MAIN();
