#include <stdexcept>

#include "platform/fake/fake.h"
#include "platform/message_box.h"

namespace quorvel {

MsgBoxResult MsgBox(TextView prompt, int32_t style, TextView title) {
  fake::State& s = fake::state();
  s.msgBoxes.push_back(fake::MsgBoxRecord{Text(prompt), style, title.empty() ? Text(kAppTitle) : Text(title)});
  s.events.push_back("message box");
  if (s.whileMsgBoxOpen) s.whileMsgBoxOpen();
  if (s.msgBoxAnswers.empty()) throw std::logic_error("unexpected message box: " + ToUtf8(prompt));
  MsgBoxResult answer = s.msgBoxAnswers.front();
  s.msgBoxAnswers.erase(s.msgBoxAnswers.begin());
  return answer;
}

}  // namespace quorvel
