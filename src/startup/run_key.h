#pragma once
// Starting with Windows: one REG_SZ value under the per-user Run key that names the program's
// file. The Options dialog asks for its state when it opens and writes or deletes it at OK.

#include "platform/text.h"

namespace quorvel {

enum StartupState {
  StartupNone,          // no value, a value of no text type, or an empty text
  StartupThisProgram,   // the value names this program's file
  StartupOtherProgram,  // any other text
};

constexpr char16_t kRunValueName[] = u"Quorvel";

// The program's file: the application's folder, its name, and ".EXE" whatever the case of the
// file's real extension.
Text OwnExePath();

// None of the three reports anything: a registry that cannot be read or written leaves the
// value, and the answer, as they were.
StartupState ReadStartupState();
void RegisterStartup();
void UnregisterStartup();

}  // namespace quorvel
