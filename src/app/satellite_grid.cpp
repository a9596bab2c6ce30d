#include "app/satellite_grid.h"

#include "db/tables.h"

namespace vornalite::app {

std::vector<grid::GridColumn> SatelliteGridColumns() {
  grid::GridColumn id;
  id.object_name = "cxGrid1DBTableView1ID";
  id.caption = QStringLiteral("ID");
  id.field = "ID";
  // The engine numbers satellites; the user neither sees nor sets the number.
  id.visible = false;

  grid::GridColumn name;
  name.object_name = "cxGrid1DBTableView1Name";
  name.caption = QStringLiteral("Name");
  name.field = "Name";
  name.width = 200;
  name.editor = grid::EditorKind::ekText;
  name.editable = true;
  // No more than the database column holds can be typed.
  name.max_length = db::kSatelliteNameWidth;
  return {id, name};
}

}  // namespace vornalite::app
