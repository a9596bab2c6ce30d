// The yardstick for the program's start-up: a bare Qt main window holding a
// tree of 10,000 rows (or the count given as the first argument) in five
// columns, ending after its first paint exactly as
// the program does under VORNALITE_EXIT_AFTER_FIRST_PAINT.
#include <QApplication>
#include <QMainWindow>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <cstdlib>

namespace {

class FirstPaintExit : public QObject {
 public:
  explicit FirstPaintExit(QWidget& window) : window_(window) {
    QCoreApplication::instance()->installEventFilter(this);
  }
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (armed_ && event->type() == QEvent::Paint && widget != nullptr &&
        widget->window() == &window_) {
      armed_ = false;
      QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget& window_;
  bool armed_ = true;
};

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  const int rows = argc > 1 ? std::atoi(argv[1]) : 10000;
  QMainWindow window;
  QStandardItemModel model(rows, 5);
  for (int row = 0; row < rows; ++row)
    for (int column = 0; column < 5; ++column)
      model.setItem(row, column, new QStandardItem(QString::number(row * 5 + column)));
  QTreeView tree;
  tree.setModel(&model);
  window.setCentralWidget(&tree);
  window.resize(379, 545);
  FirstPaintExit exit_after_paint(window);
  window.show();
  return QApplication::exec();
}
