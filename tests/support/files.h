#pragma once

#include <string>
#include <string_view>

namespace vornalite::test {

// A file's bytes, as they are on disk. Throws when it cannot be read.
std::string ReadFileBytes(const std::string& path);
// Makes bytes the file's whole contents. Throws when it cannot be written.
void WriteFileBytes(const std::string& path, std::string_view bytes);

}  // namespace vornalite::test
