/*
 * Answers the program's questions to the system from the scripted state, and records beeps, error
 * reports and the process's end there, each logged in events where order matters.
 */
#include "platform/app.h"
#include "platform/fake/fake.h"

namespace quorvel::app {

void Beep() { ++fake::state().beeps; }
bool PrevInstance() { return fake::state().otherInstanceRunning; }
void EndProcess(uint32_t exitCode) {
  fake::state().events.push_back("process ended");
  // Thrown rather than returning, so no code after the call runs and no handler of the program
  // stops it.
  throw fake::ProcessEnded{exitCode};
}
float TwipsPerPixelX() { return fake::state().twipsPerPixelX; }
void ReportUnhandledError(int number, const std::string& description) {
  fake::State& s = fake::state();
  s.unhandledErrors.emplace_back(number, description);
  s.events.push_back("error box");
  if (s.whileMsgBoxOpen) s.whileMsgBoxOpen();
}
void StopEvents() {
  fake::state().eventsStopped = true;
  fake::state().events.push_back("events stopped");
}
bool EventsStopped() { return fake::state().eventsStopped; }
int32_t Major() { return fake::state().versionMajor; }
int32_t Minor() { return fake::state().versionMinor; }
int32_t Revision() { return fake::state().versionRevision; }

}  // namespace quorvel::app
