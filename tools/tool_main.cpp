/*
 * Command-line entry point that sends the first argument to one of the Run functions, passing the
 * remaining arguments and standard output, and uses the result as the exit status. Help and
 * --version are answered before any start-up. Every command first sets up translation and the COM
 * port module, then prints catalog problems as warnings. Exit is 2 for no arguments or a usage
 * error, 1 for any other std::exception, 0 for help or version, and otherwise what the command
 * returns.
 */
#include <iostream>
#include <string>
#include <vector>

#include "commands.h"
#include "core/error.h"
#include "i18n/translation.h"
#include "serial/com_error.h"

namespace {

// Goes to standard output for --help or -h, and to standard error when no command is given or
// after a usage error.
constexpr const char* kUsage =
    "Usage: vornalite-tool COMMAND [OPTIONS]\n"
    "   or: vornalite-tool --version\n"
    "\n"
    "Works on Vornalite.mdb in the current directory.\n"
    "\n"
    "commands:\n"
    "  init [--sample]   make a new Vornalite.mdb (never over an existing file);\n"
    "                    --sample fills in a small channel list\n"
    "  stream [--hex]    write the upload stream of Vornalite.mdb to standard output,\n"
    "                    as raw bytes or as a hex dump of one 16-byte unit per line\n"
    "  upload --port NAME [--strict]\n"
    "                    send the channel list to the receiver on serial port NAME\n"
    "                    (COM1 to COM12, looked up in $VORNALITE_PORTS, or a device\n"
    "                    path), 100 ms after every 16-byte unit, with a progress bar;\n"
    "                    what check finds is printed as warnings first, and --strict\n"
    "                    sends nothing then (exit 3)\n"
    "  check [--db FILE] print one line per thing the receiver would take wrongly\n"
    "                    (satellite, transponder, what, what would be sent); exits 3\n"
    "                    when it found anything, 0 when clean, 1 when it cannot check\n"
    "  receive --link DIR/COMn [--out FILE] [--idle-exit SECONDS]\n"
    "                    play the receiver: open a pseudo-terminal, link it as DIR/COMn\n"
    "                    (run the program with VORNALITE_PORTS=DIR), print each unit as\n"
    "                    it arrives with the gap since the one before, check framing and\n"
    "                    pacing; --out keeps the raw bytes; --idle-exit ends after an\n"
    "                    upload once the line is quiet that long (else Ctrl-C ends it).\n"
    "                    Exits 3 when a stream had problems.\n"
    "  import [--brief] [--encoding utf-8|windows-1254] FILE...\n"
    "                    add the transponders of dvbv5 scan tables (as under\n"
    "                    /usr/share/dvb/dvb-s/), one-line S/S2 lists, satellites.xml or\n"
    "                    the CSV of export, in one transaction; reports every skipped\n"
    "                    transponder (--brief: only the summary). Reads regular files of\n"
    "                    at most 256 MiB (no real list comes near). A CSV is UTF-8\n"
    "                    unless --encoding windows-1254 says otherwise\n"
    "  export --format csv|satellites-xml [FILE]\n"
    "                    write the channel list to FILE or standard output\n"
    "  ports [--sysfs DIR] [--dev DIR]\n"
    "                    list COM1 to COM12 with the device each leads to, then the\n"
    "                    serial devices found on this machine with the path that\n"
    "                    upload --port takes\n";

}  // namespace

int main(int argc, char** argv) {
  using namespace vornalite::tool;
  // Skips argv[0], the program name, so all[0] is the command.
  const std::vector<std::string> all(argv + 1, argv + argc);
  if (all.empty() || all[0] == "--help" || all[0] == "-h") {
    (all.empty() ? std::cerr : std::cout) << kUsage;
    return all.empty() ? 2 : 0;
  }
  if (all[0] == "--version") {
    // VORNALITE_VERSION must expand to a string literal, since it is joined to its neighbours by
    // adjacent-literal concatenation.
    std::cout << "vornalite-tool " VORNALITE_VERSION "\n";
    return 0;
  }
  // These are the command's own arguments without its name; for example, "import --brief a.conf"
  // gives {"--brief", "a.conf"}.
  const std::vector<std::string> args(all.begin() + 1, all.end());
  try {
    // The same start-up as the program's: messages in the user's language.
    vornalite::i18n::TranslationScope translation;
    // The translation scope lives until the try block ends, so it covers the whole command. A
    // start-up failure thrown as std::exception is reported with exit 1.
    vornalite::serial::StartComPortModule();
    // A catalog that cannot be used leaves the messages in English; the
    // command itself still runs.
    for (const std::string& problem : vornalite::i18n::TakeCatalogProblems())
      std::cerr << "vornalite-tool: warning: " << problem << "\n";
    // Commands are compared exactly, so case matters.
    if (all[0] == "init")
      return RunInit(args, std::cout);
    if (all[0] == "stream")
      return RunStream(args, std::cout);
    if (all[0] == "upload")
      return RunUpload(args, std::cout);
    if (all[0] == "receive")
      return RunReceive(args, std::cout);
    if (all[0] == "import")
      return RunImport(args, std::cout);
    if (all[0] == "export")
      return RunExport(args, std::cout);
    if (all[0] == "check")
      return RunCheck(args, std::cout);
    if (all[0] == "ports")
      return RunPorts(args, std::cout);
    // An unknown command is treated as a usage error: the message, then the usage text, then exit
    // 2.
    throw UsageError{"unknown command '" + all[0] + "'"};
  } catch (const UsageError& e) {
    std::cerr << "vornalite-tool: " << e.message << "\n" << kUsage;
    return 2;
  } catch (const std::exception& e) {
    // Any other std::exception prints its what() on one line and exits 1, without the usage text.
    std::cerr << "vornalite-tool: " << e.what() << "\n";
    return 1;
  }
}
