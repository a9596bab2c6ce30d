#include <algorithm>
#include <filesystem>
#include <optional>
#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "serial/device_path.h"
#include "serial/port_discovery.h"

namespace vornalite::tool {
namespace {

namespace fs = std::filesystem;

// The last node a chain of links ends at, or nothing when it ends nowhere.
std::optional<fs::path> FinalTarget(const std::string& path) {
  std::error_code error;
  fs::path target = fs::canonical(path, error);
  if (error)
    return std::nullopt;
  return target;
}

// What "COMn" opens, as the port list's user needs to know it: the device
// it leads to, and which found device that is. Empty when it leads nowhere.
std::string ComMapping(const std::string& com, const std::vector<serial::FoundPort>& found) {
  const std::optional<std::string> path = serial::ResolveDevicePath(com);
  if (!path)
    return {};
  const std::optional<fs::path> target = FinalTarget(*path);
  if (!target)
    return {};
  std::string text = *path;
  if (*target != fs::path(*path))
    text += " -> " + target->string();
  for (const serial::FoundPort& port : found) {
    if (FinalTarget(port.device_path) == target)
      return text + " (" + port.Label() + ")";
  }
  // Every on-board port number has a node, but most have no UART behind it.
  if (target->filename().string().starts_with("ttyS"))
    return text + " (no hardware)";
  return text;
}

}  // namespace

int RunPorts(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{
      "List the serial ports as the program's port list shows them: COM1 to COM12 with the "
      "device each leads to, then the serial devices found on this machine with the path to "
      "give to upload --port",
      "ports"};
  serial::DiscoveryRoots roots;
  app.add_option("--sysfs", roots.sysfs, "where sysfs is mounted")->capture_default_str();
  app.add_option("--dev", roots.dev, "where the device nodes are")->capture_default_str();
  if (!ParseCommandLine(app, args, out))
    return 0;
  const std::vector<serial::FoundPort> found = serial::FindSerialPorts(roots);

  std::vector<std::pair<std::string, std::string>> lines;
  for (int n = 1; n <= 12; ++n) {
    const std::string com = "COM" + std::to_string(n);
    lines.emplace_back(com, ComMapping(com, found));
  }
  for (const serial::FoundPort& port : found)
    lines.emplace_back(port.Label(), port.PortName());

  std::size_t width = 0;
  for (const auto& [name, path] : lines)
    width = std::max(width, name.size());
  for (const auto& [name, path] : lines) {
    out << name;
    if (!path.empty())
      out << std::string(width - name.size() + 2, ' ') << path;
    out << '\n';
  }
  if (found.empty())
    out << "No serial devices found.\n";
  out.flush();
  return 0;
}

}  // namespace vornalite::tool
