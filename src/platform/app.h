#pragma once
// Facts of the running application and the ways it ends.

#include <cstdint>
#include <functional>
#include <string>

namespace quorvel::app {

// The program's entry, defined by the program and run by the platform before its message loop;
// the loop runs for as long as a window of the program exists.
void ProgramMain();

// Runs one event of the system with the guard that every entry from the system has: an error
// that nothing handled stops every further event (the poll timer too), runs the cleanup set
// below, is reported, and the process ends. Events that arrive meanwhile run nothing.
void DispatchEvent(const std::function<void()>& handler);
void SetUnhandledErrorCleanup(std::function<void()> cleanup);

// True when another instance of the program runs in this user's session. The first instance
// keeps its claim until its process ends, however it ends.
bool PrevInstance();

// A short system sound: the one sign that a command could not be carried out.
void Beep();
// Ends the process at once: no further handler runs and no call that led here returns.
[[noreturn]] void EndProcess(uint32_t exitCode = 0);
// The exit code after an error that nothing handled, so that whoever started the program (a
// script, a test, the installer's launch) sees that it failed.
constexpr uint32_t kUnhandledErrorExitCode = 1;
// The version numbers in the program file's own version resource (FILEVERSION major, minor,
// revision, build); 0 when the file has none.
int32_t Major();
int32_t Minor();
int32_t Revision();
// Horizontal twips per pixel of the screen (15 at 96 pixels per inch).
float TwipsPerPixelX();

// Backend parts of DispatchEvent.
void ReportUnhandledError(int number, const std::string& description);
void StopEvents();  // kills the timers; from then on EventsStopped is true
bool EventsStopped();

}  // namespace quorvel::app
