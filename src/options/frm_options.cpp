#include "options/frm_options.h"

namespace quorvel {

// The Options dialog comes with its own change; until then the command does nothing.
void mnuOptions_Click() {}

}  // namespace quorvel
