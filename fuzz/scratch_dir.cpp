/*
 * Gives each fuzz process one mkdtemp-made scratch directory, whole-file byte reads and writes in
 * it, and Finding, which every helper calls when it fails.
 */
#include "scratch_dir.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace vornalite::fuzz {

ScratchDir::ScratchDir() {
  const char* base = std::getenv("TMPDIR");
  const std::string pattern =
      std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vornalite-fuzz-XXXXXX";
  // mkdtemp rewrites the trailing XXXXXX in place, so the pattern goes into a writable, NUL-ended
  // buffer.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (::mkdtemp(buffer.data()) == nullptr)
    Finding("cannot make the scratch directory");
  path_ = buffer.data();
}

ScratchDir::~ScratchDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

const ScratchDir& Scratch() {
  // Made on first call; its destructor at normal exit removes the directory.
  static const ScratchDir dir;
  return dir;
}

void WriteFileBytes(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // Closing first makes a failed flush show in the stream state as well.
  out.close();
  if (!out)
    Finding("cannot write a scratch file");
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in)
    Finding("cannot read a scratch file");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void RemoveFile(const std::string& path) {
  std::error_code ignored;
  std::filesystem::remove(path, ignored);
}

void Finding(std::string_view what) {
  std::fprintf(stderr, "fuzz finding: %.*s\n", static_cast<int>(what.size()), what.data());
  // abort skips static destructors, so the directory stays for inspection.
  std::abort();
}

}  // namespace vornalite::fuzz
