#include <pugixml.hpp>

#include "lists/channel_csv.h"
#include "lists/list_names.h"

namespace vornalite::lists {

void WriteSatellitesXml(const std::vector<StoredSatellite>& satellites, std::ostream& out) {
  pugi::xml_document document;
  pugi::xml_node root = document.append_child("satellites");
  for (const StoredSatellite& satellite : satellites) {
    if (!satellite.listed)
      continue;
    pugi::xml_node sat = root.append_child("sat");
    const std::string name = satellite.name.value_or("");
    sat.append_attribute("name") = name.c_str();
    // Receivers place a satellite by its position; the channel list keeps
    // none, so it comes from the name when the name ends in one.
    if (const auto position = PositionFromName(name))
      sat.append_attribute("position") = *position;
    for (const StoredTransponder& transponder : satellite.transponders) {
      pugi::xml_node node = sat.append_child("transponder");
      node.append_attribute("frequency") =
          static_cast<long long>(transponder.frequency.value_or(0) * 1000);
      node.append_attribute("symbol_rate") =
          static_cast<long long>(transponder.symbolrate.value_or(0) * 1000);
      // 0 horizontal, 1 vertical; a list entry without one gets none.
      if (transponder.polarisation == "Hor" || transponder.polarisation == "Ver")
        node.append_attribute("polarization") = transponder.polarisation == "Hor" ? 0 : 1;
    }
  }
  document.save(out, "  ", pugi::format_default, pugi::encoding_utf8);
}

}  // namespace vornalite::lists
