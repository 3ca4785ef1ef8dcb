#include "about/frm_about.h"

namespace quorvel {

// The About box comes with its own change; until then the command does nothing.
void mnuAbout_Click() {}

}  // namespace quorvel
