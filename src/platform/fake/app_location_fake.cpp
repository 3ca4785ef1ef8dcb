/*
 * The program's folder and executable name come from the scripted file system.
 */
#include "platform/app_location.h"
#include "platform/fake/fake.h"

namespace quorvel::app {

Text Folder() { return fake::state().files.appFolder; }
Text ExeName() { return fake::state().files.exeName; }

}  // namespace quorvel::app
