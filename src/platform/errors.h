#pragma once
// Failures are numbered run-time errors that travel up to the nearest procedure that handles
// them; what nothing handles is reported by the platform layer, which then ends the program.

#include <new>
#include <stdexcept>
#include <string>
#include <utility>

namespace quorvel {

enum ErrorNumber : int {
  kErrInvalidArgument = 5,
  kErrOverflow = 6,
  kErrOutOfMemory = 7,
  kErrTypeMismatch = 13,
  kErrInternal = 51,
  kErrFileNotFound = 53,
  kErrDiskNotReady = 71,
  kErrElementNotLoaded = 340,
  kErrElementLoaded = 360,
  kErrCannotUnloadElementZero = 362,
  kErrClipboardBusy = 521,
  kErrPathFileAccess = 75,
  // Forms and their properties reached by name.
  kErrReadOnlyProperty = 383,
  kErrFormShownModal = 400,  // shown already, so it can't be shown modal
  kErrNoSuchProperty = 438,
  kErrNoSuchControl = 730,
};

class RuntimeError : public std::runtime_error {
 public:
  explicit RuntimeError(int number);
  RuntimeError(int number, const std::string& description);
  int number() const { return number_; }

 private:
  int number_;
};

// The standard description of an error number, as the report of an unhandled error shows it.
std::string DescriptionOf(int number);

// One step of a procedure that runs in resume-next mode: a step that fails is skipped and the
// next one runs. Only run-time errors are skipped, and memory that cannot be had, which a text
// of hundreds of megabytes can cause anywhere; a broken program still stops. Returns the number
// of the error that skipped the step, 0 when it ran to its end.
template <class Step>
int ResumeNextError(Step&& step) {
  try {
    step();
    return 0;
  } catch (const RuntimeError& e) {
    return e.number();
  } catch (const std::bad_alloc&) {
    return kErrOutOfMemory;
  }
}

// The same; returns whether the step ran to its end.
template <class Step>
bool ResumeNext(Step&& step) {
  return ResumeNextError(std::forward<Step>(step)) == 0;
}

}  // namespace quorvel
