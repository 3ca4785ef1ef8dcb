// The dialogs behind the command menu, opened and used as a person would: OpenFromCommandMenu
// brings one up, ClickButton and PressKeys work it, SaveWindowPicture keeps its picture, and the
// settings it writes are read back with StoredText.
//
// Scenarios that belong here, one test each:
// - About: "&About..." shows the box with "Version 1.0.7"; Enter, Esc and a click on OK each close
//   it; while it is open the history menu still opens and the poll still records copies.
// - Options: a lower maximum typed into the dialog and confirmed with OK trims the history to the
//   oldest entries and is stored as "Max Items"; an out-of-range maximum shows its message and
//   changes nothing; unchecking the Clear Clipboard option hides the command at once and stores
//   "No"; Cancel and Esc change nothing.
#include "fixture.h"
