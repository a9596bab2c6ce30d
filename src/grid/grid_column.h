#pragma once

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

namespace vornalite::db {
class DbQuery;
}

namespace vornalite::grid {

// How a cell of a column is edited once editing is switched on.
enum class EditorKind { ekDefault, ekText, ekSpin, ekFixedList, ekLookup };

// One column of a grid's stored description. Hidden columns are kept so the
// description stays complete; the model shows only the visible ones, in order.
struct GridColumn {
  std::string object_name;
  QString caption;
  std::string field;  // the query's column
  bool visible = true;
  int width = 0;  // pixels at 96 dpi; 0 keeps the view's default
  EditorKind editor = EditorKind::ekDefault;
  bool editable = false;
  int max_length = 0;  // ekText: characters that can be typed, 0 = no limit
  int minimum = 0;     // ekSpin bounds
  int maximum = 0;
  QStringList items;  // ekFixedList entries, in order
  // ekLookup: shows lookup_result of the lookup row whose lookup_key equals
  // the cell; never edited. lookup must outlive the model.
  db::DbQuery* lookup = nullptr;
  std::string lookup_key;
  std::string lookup_result;
};

// Grouping by one column: one group row per distinct value, ascending by that
// value, showing "<caption> : <looked-up name>".
struct GroupBy {
  std::string object_name;
  QString caption;
  std::string field;
  int width = 0;
  db::DbQuery* lookup = nullptr;  // must outlive the model; null shows no name
  std::string lookup_key;
  std::string lookup_result;
};

}  // namespace vornalite::grid
