#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vornalite::settings {

// Whole-file reads and replacements for the small settings files, so that a
// crash or a failed write never leaves a file half old and half new.

// The file's bytes, or nothing when it does not exist. Throws
// std::system_error for any other failure.
std::optional<std::string> ReadFileIfExists(const std::string& path);

// Makes contents the file's bytes: they go to a temporary file in the same
// directory, reach the disk, and then take the file's place in one rename, so
// that a reader sees either the old bytes or the new ones. A symbolic link is
// followed and its target replaced; an existing file keeps its permissions.
// Throws std::system_error, whose what() says which step failed and where (a
// folder that takes no new file is named); the file then stays as it was.
void ReplaceFileContents(const std::string& path, std::string_view contents);

}  // namespace vornalite::settings
