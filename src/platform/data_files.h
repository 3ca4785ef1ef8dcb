#pragma once
// The program's own files, under the user's local application data. A file is always written
// whole beside its old self and swapped in, so that a program killed at any moment (a power cut,
// the task manager) leaves the old file or the new one, never a mix.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/text.h"

namespace quorvel::data_files {

// The user's local application data folder (%LOCALAPPDATA%), without a trailing "\"; empty when
// the system does not know it.
Text LocalAppDataFolder();

// Whether the folder exists; makes it (one level) when it does not. False when it cannot be had.
bool MakeFolder(TextView path);
bool FolderExists(TextView path);
// Removes the folder when it is empty; false when it is not empty or cannot be removed.
bool RemoveEmptyFolder(TextView path);

// The names (without the folder) of the plain files in the folder, in no particular order.
std::vector<Text> FileNames(TextView folder);

// The whole file, or nothing when it is missing, cannot be read or is larger than `maxSize`.
std::optional<std::vector<uint8_t>> ReadWhole(TextView path, std::size_t maxSize);

// Writes the bytes to "<path>.new", flushes them to the disk and only then puts that file in
// the place of `path`. False when any step failed; `path` then holds what it held before.
bool WriteWhole(TextView path, const std::vector<uint8_t>& bytes);

// Renames a file; never replaces one: false when `to` exists already.
bool MoveAside(TextView from, TextView to);

// Deletes the file; true when it is gone afterwards (also when it was never there).
bool Remove(TextView path);

// The suffix of the file that WriteWhole writes before the swap; one that a killed write left
// behind is no file of the program's.
inline constexpr char16_t kPartialSuffix[] = u".new";

}  // namespace quorvel::data_files
