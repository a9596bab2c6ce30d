// libFuzzer target: arbitrary bytes as the file that stands in for a
// registry key. The key either refuses the file as damaged, with the
// program's error, or holds values that it writes back in the same form, and
// a port loads its settings from them like from any key.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "scratch_dir.h"
#include "serial/com_port.h"
#include "settings/file_registry_key.h"
#include "storage_test_support.h"

namespace {

using vornalite::fuzz::Finding;
using vornalite::fuzz::ReadFileBytes;
using vornalite::fuzz::Scratch;
using vornalite::serial::kAllStoredSettings;
using vornalite::serial::TComPort;
using vornalite::settings::FileRegistryKey;

// A value every written form holds, so that writing one rewrites the file.
constexpr std::string_view kProbe = "Fuzz.Probe";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = Scratch().File("key.reg");
  const std::string stored = Scratch().File("stored.reg");
  vornalite::fuzz::WriteFileBytes(input,
                                  std::string_view(reinterpret_cast<const char*>(data), size));
  vornalite::fuzz::RemoveFile(stored);

  std::string written;
  try {
    FileRegistryKey key(input);
    // Both readers on names the file may or may not hold, of either type.
    for (const std::string_view name : {"Port", "CustomBaudRate", "port", ""}) {
      try {
        static_cast<void>(key.ReadString(name));
        static_cast<void>(key.ReadInteger(name));
      } catch (const vornalite::settings::ERegistryError&) {
      }
    }
    key.WriteInteger(kProbe, 1);
    written = ReadFileBytes(input);
  } catch (const vornalite::Error&) {
    return 0;
  }

  // What the key wrote it reads back, and writes again byte for byte.
  try {
    FileRegistryKey reread(input);
    reread.WriteInteger(kProbe, 1);
  } catch (const vornalite::Error& error) {
    Finding(std::string("a key refuses the file it wrote: ") + error.what());
  }
  if (ReadFileBytes(input) != written)
    Finding("a key's file changes when it is read and written again");

  // Settings from the key, stored in a new key and loaded again, are the same.
  TComPort loaded("ComPort1");
  loaded.SetStoredSettingGroups(kAllStoredSettings);
  try {
    loaded.LoadFromRegistry(FileRegistryKey(input));
  } catch (const vornalite::Error&) {
    return 0;  // a value missing or of the other type
  }
  TComPort reloaded("ComPort1");
  reloaded.SetStoredSettingGroups(kAllStoredSettings);
  try {
    FileRegistryKey fresh(stored);
    loaded.StoreToRegistry(fresh);
    reloaded.LoadFromRegistry(FileRegistryKey(stored));
  } catch (const vornalite::Error& error) {
    Finding(std::string("settings loaded from a key cannot be stored again: ") + error.what());
  }
  if (DescribeSettings(loaded) != DescribeSettings(reloaded))
    Finding("settings change when stored and loaded again:\n" + DescribeSettings(loaded) +
            "became\n" + DescribeSettings(reloaded));
  return 0;
}
