/*
 * Builds the transponder grid's columns and its grouping by satellite. Column fills the fields
 * every column shares, and TransponderGridColumns adds the per-column extras: hidden state, length
 * limit, number range or fixed items. TransponderGridGrouping groups rows by SatID, looks each key
 * up as an ID in the satellite query and shows its Name.
 */
#include "app/transponder_grid.h"

#include "db/tables.h"

namespace vornalite::app {
namespace {

using grid::EditorKind;
using grid::GridColumn;

// The caption is read as UTF-8, so non-ASCII caption text survives. Visible, max_length, minimum,
// maximum and items keep whatever GridColumn starts them with.
GridColumn Column(const char* object_name, const char* caption, const char* field, int width,
                  EditorKind editor, bool editable) {
  GridColumn column;
  column.object_name = object_name;
  column.caption = QString::fromUtf8(caption);
  column.field = field;
  column.width = width;
  column.editor = editor;
  column.editable = editable;
  return column;
}

}  // namespace

std::vector<GridColumn> TransponderGridColumns() {
  std::vector<GridColumn> columns;
  // SatID stays hidden and read-only, with zero width; the grouping on the same field shows which
  // satellite a row belongs to.
  GridColumn sat_id =
      Column("cxGrid1DBTableView1SatID", "SatID", "SatID", 0, EditorKind::ekSpin, false);
  sat_id.visible = false;
  columns.push_back(sat_id);
  // ID is shown but cannot be edited.
  columns.push_back(Column("cxGrid1DBTableView1ID", "ID", "ID", 21, EditorKind::ekDefault, false));
  GridColumn name =
      Column("cxGrid1DBTableView1Name", "Name", "Name", 110, EditorKind::ekText, true);
  name.max_length = db::kTransponderEntryWidth;
  columns.push_back(name);
  GridColumn frequency = Column("cxGrid1DBTableView1Frequency", "Frequency", "Frequency", 77,
                                EditorKind::ekSpin, true);
  frequency.minimum = db::kMinFrequency;
  frequency.maximum = db::kMaxFrequency;
  columns.push_back(frequency);
  GridColumn polarisation = Column("cxGrid1DBTableView1Polarisation", "Pol.", "Polarisation", 54,
                                   EditorKind::ekFixedList, true);
  // Only these two values can be chosen.
  polarisation.items = {QStringLiteral("Ver"), QStringLiteral("Hor")};
  columns.push_back(polarisation);
  GridColumn symbolrate = Column("cxGrid1DBTableView1Symbolrate", "Symbolrate", "Symbolrate", 82,
                                 EditorKind::ekSpin, true);
  symbolrate.minimum = db::kMinSymbolrate;
  symbolrate.maximum = db::kMaxSymbolrate;
  columns.push_back(symbolrate);
  // The hidden lookup column "satname" on SatName shows nothing and edits
  // nothing; the group rows show the satellite names instead.
  return columns;
}

grid::GroupBy TransponderGridGrouping(db::DbQuery& satellites) {
  grid::GroupBy grouping;
  grouping.object_name = "cxGrid1DBTableView1Column1";
  grouping.caption = QStringLiteral("Satellite");
  grouping.field = "SatID";
  grouping.width = 134;
  // Only a pointer is kept, so the satellite query must outlive any grid that uses this grouping.
  grouping.lookup = &satellites;
  grouping.lookup_key = "ID";
  grouping.lookup_result = "Name";
  return grouping;
}

}  // namespace vornalite::app
