#pragma once

namespace quorvel {

// The command menu's "&About...": shows the About box, modeless.
void mnuAbout_Click();

}  // namespace quorvel
