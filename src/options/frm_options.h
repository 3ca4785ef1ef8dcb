#pragma once

namespace quorvel {

// The command menu's "&Options...": shows the Options dialog, modal.
void mnuOptions_Click();

}  // namespace quorvel
