// libFuzzer target: arbitrary bytes as the INI file that holds a serial
// port's settings. Reading may refuse the file with the program's error, and
// otherwise every group of settings loads into a port. Whatever a port takes
// from a file must survive storing it in a new file and loading it again.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/error.h"
#include "scratch_dir.h"
#include "serial/com_port.h"
#include "settings/simple_ini_file.h"
#include "storage_test_support.h"

namespace {

using vornalite::fuzz::Finding;
using vornalite::fuzz::Scratch;
using vornalite::serial::kAllStoredSettings;
using vornalite::serial::TComPort;
using vornalite::settings::SimpleIniFile;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input = Scratch().File("settings.ini");
  const std::string again = Scratch().File("stored.ini");
  vornalite::fuzz::WriteFileBytes(input,
                                  std::string_view(reinterpret_cast<const char*>(data), size));
  vornalite::fuzz::RemoveFile(again);

  TComPort loaded("ComPort1");
  loaded.SetStoredSettingGroups(kAllStoredSettings);
  try {
    const SimpleIniFile ini(input);
    loaded.LoadFromIni(ini);
    // Sections and keys the port does not use are read as any caller would.
    static_cast<void>(ini.ReadString("", "", "-"));
    static_cast<void>(ini.ReadString("comport1", "PORT", "-"));
  } catch (const vornalite::Error&) {
    return 0;
  }

  TComPort reloaded("ComPort1");
  reloaded.SetStoredSettingGroups(kAllStoredSettings);
  try {
    SimpleIniFile stored(again);
    loaded.StoreToIni(stored);
    reloaded.LoadFromIni(SimpleIniFile(again));
  } catch (const vornalite::Error& error) {
    Finding(std::string("settings loaded from a file cannot be stored again: ") + error.what());
  }
  if (DescribeSettings(loaded) != DescribeSettings(reloaded))
    Finding("settings change when stored and loaded again:\n" + DescribeSettings(loaded) +
            "became\n" + DescribeSettings(reloaded));
  return 0;
}
