#include "app/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <cstdlib>

#include "app/error_display.h"
#include "db/db_query.h"
#include "grid/query_model.h"

namespace vornalite::app {
namespace {

// Frequencies are in MHz; a typed frequency off by a few still finds it.
constexpr std::int64_t kFrequencySlack = 3;

}  // namespace

bool TransponderMatches(const QString& text, const QString& name, std::int64_t frequency,
                        const QString& satellite) {
  if (name.contains(text, Qt::CaseInsensitive) || satellite.contains(text, Qt::CaseInsensitive) ||
      QString::number(frequency).contains(text))
    return true;
  bool number = false;
  const qlonglong wanted = text.trimmed().toLongLong(&number);
  return number && std::llabs(frequency - wanted) <= kFrequencySlack;
}

FindBar::FindBar(grid::GridView& grid, QWidget* parent) : QWidget(parent), grid_(grid) {
  setObjectName(QStringLiteral("FindBar1"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 2, 4, 2);
  auto* label = new QLabel(QStringLiteral("Bul:"), this);
  text_ = new QLineEdit(this);
  text_->setObjectName(QStringLiteral("edtFind"));
  text_->setAccessibleName(QStringLiteral("Bul"));
  label->setBuddy(text_);
  count_ = new QLabel(this);
  count_->setObjectName(QStringLiteral("lblFindCount"));
  layout->addWidget(label);
  layout->addWidget(text_, 1);
  layout->addWidget(count_);
  text_->installEventFilter(this);
  connect(text_, &QLineEdit::textChanged, this,
          [this](const QString& text) { RunHandler([&] { TextChanged(text); }); });
  hide();
}

void FindBar::Open() {
  if (isHidden()) {
    before_ = grid_.SaveGroupState();
    show();
  }
  text_->setFocus();
  text_->selectAll();
}

void FindBar::Close() {
  grid::QueryModel* model = grid_.QueryModelInUse();
  if (isHidden() || model == nullptr)
    return;
  // The last hit: the row the filtered view stood on, whose group opens too.
  grid::GridView::GroupState after = before_;
  const grid::GridView::GroupState now = grid_.SaveGroupState();
  after.current_row_id = now.current_row_id;
  after.column = now.column;
  const db::DbQuery& query = model->Query();
  if (query.Active() && query.CurrentIndex() < query.HeldRows()) {
    const QModelIndex hit = model->IndexOfQueryRow(query.CurrentIndex());
    if (hit.parent().isValid())
      after.open.push_back(model->GroupKey(hit.parent()));
  }
  hide();
  text_->blockSignals(true);
  text_->clear();
  text_->blockSignals(false);
  count_->clear();
  model->SetRowFilter({});
  grid_.collapseAll();
  grid_.RestoreGroupState(after);
  grid_.setFocus();
}

bool FindBar::eventFilter(QObject* watched, QEvent* event) {
  if (watched == text_ && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
    RunHandler([this] { Close(); });
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void FindBar::TextChanged(const QString& text) {
  grid::QueryModel* model = grid_.QueryModelInUse();
  if (model == nullptr || !model->Grouped())
    return;
  if (text.isEmpty()) {
    model->SetRowFilter({});
    count_->clear();
    return;
  }
  const db::DbQuery& query = model->Query();
  const grid::GroupBy& grouping = *model->Grouping();
  const int name_field = query.FieldIndex("Name");
  const int frequency_field = query.FieldIndex("Frequency");
  const int group_field = query.FieldIndex(grouping.field);
  model->SetRowFilter(
      [&query, &grouping, text, name_field, frequency_field, group_field](std::size_t row) {
        const db::Value frequency = query.CellValue(row, frequency_field);
        const db::Value satellite =
            grouping.lookup == nullptr
                ? db::Value()
                : grouping.lookup->Lookup(grouping.lookup_key, query.CellValue(row, group_field),
                                          grouping.lookup_result);
        return TransponderMatches(text,
                                  QString::fromStdString(query.CellValue(row, name_field).ToText()),
                                  frequency.IsInteger() ? frequency.Integer() : 0,
                                  QString::fromStdString(satellite.ToText()));
      });
  grid_.ExpandAllGroups();
  count_->setText(QStringLiteral("%1 bulundu").arg(model->ShownRows()));
  // The view stands on a hit, so that editing and Insert work on what is shown.
  if (!model->QueryRow(grid_.currentIndex()) && model->rowCount() > 0)
    grid_.setCurrentIndex(model->index(0, std::max(before_.column, 0), model->index(0, 0)));
}

}  // namespace vornalite::app
