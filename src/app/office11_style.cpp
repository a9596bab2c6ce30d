#include "app/office11_style.h"

namespace vornalite::app {
namespace {

// The open list of a drop-down (the port list, the "Pol." cell) is a plain
// list with the grid's highlight. Drawn as a menu, its entry under the mouse
// became a black bar that hid its text, and a check mark crowded the narrow
// "Pol." list.
constexpr const char* kDropDownEntries =
    "QComboBox { combobox-popup: 0; }"
    "QComboBox QAbstractItemView { selection-background-color: #FFD38E;"
    " selection-color: black; }";

}  // namespace

QString Office11GridStyle() {
  return QStringLiteral(
             "QTreeView { background: white; border: 1px solid #6593CF;"
             " selection-background-color: #FFD38E; selection-color: black; }"
             "QHeaderView::section { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #E3EFFF, stop:1 #AFD2FF); color: black; border: none;"
             " border-right: 1px solid #6593CF; border-bottom: 1px solid #6593CF;"
             " padding: 1px 3px; }") +
         QString::fromLatin1(kDropDownEntries);
}

QString Office11ControlStyle() {
  return QStringLiteral(
             "QPushButton, QComboBox { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #FFFFFF, stop:1 #C4DAFA); border: 1px solid #002D96; border-radius: 0px;"
             " padding: 1px 4px; color: black; }"
             "QPushButton:hover, QComboBox:hover { background: qlineargradient(x1:0, y1:0, x2:0,"
             " y2:1, stop:0 #FFF4CC, stop:1 #FFD091); }"
             "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
             " stop:0 #FE9E55, stop:1 #FFD295); }"
             "QPushButton:disabled, QComboBox:disabled { background: #EEEEEE; color: #8D8D8D;"
             " border-color: #A9B9D1; }"
             "QComboBox QAbstractItemView { background: white; border: 1px solid #002D96;"
             " selection-background-color: #FFD38E; selection-color: black; }") +
         QString::fromLatin1(kDropDownEntries);
}

}  // namespace vornalite::app
