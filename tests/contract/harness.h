#pragma once
// What another program does with the clipboard, for the toolkit's contract suite. The fake
// harness changes the in-memory clipboard; the Win32 one runs a separate driver process.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/text.h"

namespace quorvel::harness {

using Marker = std::pair<std::string, std::optional<uint32_t>>;

void ResetWorld();
void OtherProgramCopies(TextView text, const std::vector<Marker>& markers = {});
void OtherProgramCopiesNoText();
void OtherProgramEmpties();
// Time passes for this program: its messages and timers run (the fake's timer steps of 10 ms).
void LetTimePass(uint32_t ms);
// The text another program reads back, nullopt when the clipboard holds none.
std::optional<Text> OtherProgramReads();

// Another program holds the clipboard open for the life of this object.
class ClipboardHeldOpen {
 public:
  ClipboardHeldOpen();
  ~ClipboardHeldOpen();
  ClipboardHeldOpen(const ClipboardHeldOpen&) = delete;
  ClipboardHeldOpen& operator=(const ClipboardHeldOpen&) = delete;

 private:
  void* process_ = nullptr;
};

// Another program copies a text and, before this program has run any message, opens the
// clipboard and holds it open for the life of this object.
class CopiedThenHeld {
 public:
  explicit CopiedThenHeld(TextView text);
  ~CopiedThenHeld();
  CopiedThenHeld(const CopiedThenHeld&) = delete;
  CopiedThenHeld& operator=(const CopiedThenHeld&) = delete;

 private:
  void* process_ = nullptr;
};

// Another program offers text on the clipboard whose data can never be had (it promises the
// data and does not give it when asked), for the life of this object.
class TextOfferedNotGiven {
 public:
  TextOfferedNotGiven();
  ~TextOfferedNotGiven();
  TextOfferedNotGiven(const TextOfferedNotGiven&) = delete;
  TextOfferedNotGiven& operator=(const TextOfferedNotGiven&) = delete;

 private:
  void* process_ = nullptr;
};

}  // namespace quorvel::harness
