/*
 * Builds a new cell delegate for a column's editor kind, passing that column's limits and creating
 * it with parent.
 */
#include "grid/make_cell_delegate.h"

#include "grid/cell_delegate.h"
#include "grid/fixed_list_cell_delegate.h"
#include "grid/spin_cell_delegate.h"
#include "grid/text_cell_delegate.h"

namespace vornalite::grid {

CellDelegate* MakeCellDelegate(const GridColumn& column, QObject* parent) {
  switch (column.editor) {
    case EditorKind::ekText:
      return new TextCellDelegate(column.max_length, parent);
    case EditorKind::ekSpin:
      return new SpinCellDelegate(column.minimum, column.maximum, parent);
    case EditorKind::ekFixedList:
      return new FixedListCellDelegate(column.items, parent);
    // Lookup columns fall through with the default kind to the unlimited text delegate below.
    case EditorKind::ekLookup:
    case EditorKind::ekDefault:
      break;
  }
  // The default editor is a text editor without a limit.
  return new TextCellDelegate(0, parent);
}

}  // namespace vornalite::grid
