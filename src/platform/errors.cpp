/*
 * Gives each numbered run-time error its message: the one-argument constructor looks the number up
 * in DescriptionOf, and the two-argument one keeps a message of the caller's own beside the
 * number.
 */
#include "platform/errors.h"

namespace quorvel {

// Delegates, so RuntimeError(kErrClipboardBusy) carries "Can't open Clipboard" as its what() text.
RuntimeError::RuntimeError(int number) : RuntimeError(number, DescriptionOf(number)) {}

RuntimeError::RuntimeError(int number, const std::string& description)
    : std::runtime_error(description), number_(number) {}

std::string DescriptionOf(int number) {
  switch (number) {
    case kErrInvalidArgument: return "Invalid procedure call or argument";
    case kErrOverflow: return "Overflow";
    case kErrOutOfMemory: return "Out of memory";
    case kErrInternal: return "Internal error";
    case kErrTypeMismatch: return "Type mismatch";
    case kErrFileNotFound: return "File not found";
    case kErrDiskNotReady: return "Disk not ready";
    case kErrElementNotLoaded: return "Menu element does not exist";
    case kErrElementLoaded: return "Menu element already loaded";
    case kErrCannotUnloadElementZero: return "Can't unload the menu element defined at design";
    case kErrClipboardBusy: return "Can't open Clipboard";
    case kErrPathFileAccess: return "Path/File access error";
    case kErrReadOnlyProperty: return "Property is read-only";
    case kErrFormShownModal: return "Form already displayed; can't show modally";
    case kErrNoSuchProperty: return "Object doesn't support this property or method";
    case kErrNoSuchControl: return "Control not found";
    // Any number not listed, such as 1000, gets this general text, so every number has some
    // description.
    default: return "Application-defined or object-defined error";
  }
}

}  // namespace quorvel
