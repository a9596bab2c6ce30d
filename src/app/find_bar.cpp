#include "app/find_bar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <optional>
#include <string_view>

#include "app/error_display.h"
#include "db/db_query.h"
#include "grid/query_model.h"

namespace vornalite::app {
namespace {

// Frequencies are in MHz; a typed frequency off by a few still finds it.
constexpr std::int64_t kFrequencySlack = 3;

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

QString Utf8(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The find text, worked out once for all the rows it is matched against:
// the find bar runs it over every transponder at each keystroke.
class FindText {
 public:
  explicit FindText(const QString& text) : text_(text), utf8_(text.toStdString()) {
    wanted_ = text.trimmed().toLongLong(&number_);
    if (IsAscii(utf8_)) {
      ascii_lower_ = utf8_;
      std::transform(ascii_lower_->begin(), ascii_lower_->end(), ascii_lower_->begin(), AsciiLower);
      // The Kelvin sign and the long s are the only characters beyond ASCII
      // that Qt folds into it (to k and s).
      any_name_as_bytes_ = ascii_lower_->find_first_of("ks") == std::string::npos;
    }
  }

  bool InSatellite(const QString& satellite) const {
    return satellite.contains(text_, Qt::CaseInsensitive);
  }

  // name in UTF-8.
  bool InRow(std::string_view name, std::int64_t frequency) const {
    if (InName(name))
      return true;
    // The digits are ASCII, so the text's UTF-8 bytes are found among them
    // exactly where the text itself would be.
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), frequency).ptr;
    const std::string_view written(digits.data(), static_cast<std::size_t>(end - digits.data()));
    if (written.find(utf8_) != std::string_view::npos)
      return true;
    if (!number_)
      return false;
    // The distance in unsigned arithmetic: a typed number may be as far from
    // the frequency as 64 bits go, and the signed difference would overflow.
    const auto low = static_cast<std::uint64_t>(std::min<std::int64_t>(frequency, wanted_));
    const auto high = static_cast<std::uint64_t>(std::max<std::int64_t>(frequency, wanted_));
    return high - low <= static_cast<std::uint64_t>(kFrequencySlack);
  }

 private:
  bool InName(std::string_view name) const {
    // Between ASCII texts, Qt's case folding is that of A to Z alone, and a
    // character beyond ASCII that does not fold into it cannot match an ASCII
    // text: its UTF-8 bytes are all above 0x7F. Then the name's bytes are
    // searched as they are, without a conversion per row.
    if (ascii_lower_ && (any_name_as_bytes_ || IsAscii(name))) {
      return std::search(name.begin(), name.end(), ascii_lower_->begin(), ascii_lower_->end(),
                         [](char a, char b) { return AsciiLower(a) == b; }) != name.end();
    }
    return Utf8(name).contains(text_, Qt::CaseInsensitive);
  }

  QString text_;
  std::string utf8_;
  std::optional<std::string> ascii_lower_;  // when the text is ASCII
  bool any_name_as_bytes_ = false;
  bool number_ = false;
  qlonglong wanted_ = 0;
};

}  // namespace

bool TransponderMatches(const QString& text, const QString& name, std::int64_t frequency,
                        const QString& satellite) {
  const FindText find(text);
  return find.InSatellite(satellite) || find.InRow(name.toStdString(), frequency);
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
  // A satellite's rows follow one another, so its name is looked up and
  // matched once per run of them. A pass over the rows starts again at the
  // first row, and then asks anew: the name may have changed meanwhile.
  struct Satellite {
    std::size_t last_row = 0;
    db::Value key;
    bool matches = false;
  };
  model->SetRowFilter([&query, &grouping, find = FindText(text), name_field, frequency_field,
                       group_field,
                       satellite = std::optional<Satellite>()](std::size_t row) mutable {
    const db::Value key = query.CellValue(row, group_field);
    if (!satellite || row <= satellite->last_row || !(key == satellite->key)) {
      const db::Value name =
          grouping.lookup == nullptr
              ? db::Value()
              : grouping.lookup->Lookup(grouping.lookup_key, key, grouping.lookup_result);
      satellite = Satellite{row, key, find.InSatellite(Utf8(name.ToText()))};
    }
    satellite->last_row = row;
    if (satellite->matches)
      return true;
    const db::Value frequency = query.CellValue(row, frequency_field);
    const db::Value name = query.CellValue(row, name_field);
    const std::string not_text = name.IsText() ? std::string() : name.ToText();
    return find.InRow(name.IsText() ? std::string_view(name.Text()) : std::string_view(not_text),
                      frequency.IsInteger() ? frequency.Integer() : 0);
  });
  grid_.ExpandAllGroups();
  count_->setText(QStringLiteral("%1 bulundu").arg(model->ShownRows()));
  // The view stands on a hit, so that editing and Insert work on what is shown.
  if (!model->QueryRow(grid_.currentIndex()) && model->rowCount() > 0)
    grid_.setCurrentIndex(model->index(0, std::max(before_.column, 0), model->index(0, 0)));
}

}  // namespace vornalite::app
