/*
 * Parses satellites.xml text, already converted to UTF-8, into source satellites. Each <sat> under
 * the <satellites> root becomes one satellite, and each of its <transponder> children becomes one
 * transponder; other children are skipped. Every error names the file and the line, which is found
 * from the parser's byte offset through a line index over the same text.
 */
#include <pugixml.hpp>

#include <algorithm>

#include "lists/line_index.h"
#include "lists/list_names.h"
#include "lists/list_readers.h"
#include "lists/xml_encoding.h"

namespace vornalite::lists {
namespace {

class XmlReader {
 public:
  // file_ keeps a reference to the caller's name, which outlives the reader because
  // ReadSatellitesXml uses the reader within one expression. lines_ is built from text_, which is
  // declared before it, so the copy already exists.
  XmlReader(const std::string& file, std::string text)
      : file_(file), text_(std::move(text)), lines_(text_) {}

  std::vector<SourceSatellite> Read() {
    pugi::xml_document document;
    const pugi::xml_parse_result parsed =
        document.load_buffer(text_.data(), text_.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!parsed)
      throw SourceError(file_, LineAt(parsed.offset), parsed.description());
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "satellites")
      throw SourceError(file_, Line(root),
                        "expected <satellites>, found <" + std::string(root.name()) + ">");
    std::vector<SourceSatellite> satellites;
    for (const pugi::xml_node sat : root.children("sat")) {
      SourceSatellite satellite;
      satellite.file = file_;
      satellite.line = Line(sat);
      const pugi::xml_attribute name = sat.attribute("name");
      if (!name)
        throw SourceError(file_, satellite.line, "<sat> without a name");
      satellite.name = FitSatelliteName(name.value());
      for (const pugi::xml_node node : sat.children("transponder"))
        satellite.transponders.push_back(Transponder(node));
      satellites.push_back(std::move(satellite));
    }
    return satellites;
  }

 private:
  SourceTransponder Transponder(const pugi::xml_node node) const {
    SourceTransponder transponder;
    transponder.line = Line(node);
    // A frequency attribute of 11362 is read as MHz and becomes 11362000 kHz, while 11362000 is
    // kept as it is.
    SetFrequencyFromKhzField(transponder, Number(node, "frequency"));
    transponder.symbol_rate = Number(node, "symbol_rate");
    // A list entry without a polarisation is exported without the attribute.
    if (!node.attribute("polarization"))
      return transponder;
    const std::int64_t polarisation = Number(node, "polarization");
    // ParseCount refuses a sign, so only values above 3 remain to reject. The values 0 to 3 index
    // the letters below: 0 gives 'H' and 3 gives 'R'.
    if (polarisation > 3)
      throw SourceError(file_, transponder.line, "polarization must be 0, 1, 2 or 3");
    transponder.polarisation = "HVLR"[polarisation];
    return transponder;
  }

  std::int64_t Number(const pugi::xml_node node, const char* name) const {
    const pugi::xml_attribute attribute = node.attribute(name);
    if (!attribute)
      throw SourceError(file_, Line(node), "<transponder> without " + std::string(name));
    const auto value = ParseCount(attribute.value());
    if (!value)
      throw SourceError(file_, Line(node),
                        std::string(name) + " '" + attribute.value() + "' is not a whole number");
    return *value;
  }

  int Line(const pugi::xml_node node) const { return LineAt(node.offset_debug()); }

  // pugixml gives -1 for an offset it does not know, so clamping keeps the offset passed to the
  // line index between 0 and the text's size.
  int LineAt(std::ptrdiff_t offset) const {
    return lines_.LineAt(static_cast<std::size_t>(
        std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text_.size()))));
  }

  const std::string& file_;
  const std::string text_;
  const LineIndex lines_;
};

}  // namespace

std::vector<SourceSatellite> ReadSatellitesXml(const std::string& file, const std::string& text) {
  return XmlReader(file, XmlTextAsUtf8(file, text)).Read();
}

}  // namespace vornalite::lists
