#include <ostream>

#include "cli_parse.h"
#include "commands.h"
#include "core/error.h"
#include "db/edit_session.h"
#include "hex_dump.h"
#include "upload/channel_stream.h"

namespace vornalite::tool {

int RunStream(const std::vector<std::string>& args, std::ostream& out) {
  CLI::App app{"Write the upload stream of Vornalite.mdb to standard output", "stream"};
  bool hex = false;
  app.add_flag("--hex", hex, "a hex dump of one 16-byte unit per line instead of raw bytes");
  if (!ParseCommandLine(app, args, out, MissingValue::mvUnknownArgument))
    return 0;
  // Open the database as the main window does, so the stream is exactly what
  // an upload would send; but only to read, so a read-only place is no error.
  db::EditSession session;
  session.Connection().Mode = db::OpenMode::omReadOnly;
  session.Open();
  const std::vector<upload::Unit> units =
      upload::EncodeChannelList(session.Satalites(), session.Transponders());
  std::size_t offset = 0;
  for (const upload::Unit& unit : units) {
    if (hex) {
      out << HexDumpLine(offset, unit) << '\n';
    } else {
      out.write(reinterpret_cast<const char*>(unit.data()),
                static_cast<std::streamsize>(unit.size()));
    }
    offset += unit.size();
  }
  out.flush();
  if (!out)
    throw Error("cannot write the stream to the output");
  return 0;
}

}  // namespace vornalite::tool
