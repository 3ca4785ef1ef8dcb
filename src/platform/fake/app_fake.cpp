#include "platform/app.h"
#include "platform/fake/fake.h"

namespace quorvel::app {

void Beep() { ++fake::state().beeps; }
bool PrevInstance() { return fake::state().otherInstanceRunning; }
void EndProcess() {
  fake::state().events.push_back("process ended");
  throw fake::ProcessEnded{};
}
float TwipsPerPixelX() { return fake::state().twipsPerPixelX; }
void ReportUnhandledError(int number, const std::string& description) {
  fake::state().unhandledErrors.emplace_back(number, description);
}
int32_t Major() { return fake::state().versionMajor; }
int32_t Minor() { return fake::state().versionMinor; }
int32_t Revision() { return fake::state().versionRevision; }

}  // namespace quorvel::app
