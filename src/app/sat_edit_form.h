#pragma once

#include <QDialog>
#include <memory>

#include "app/close_action.h"
#include "db/satellite_session.h"

class QPushButton;

namespace vornalite::grid {
class GridView;
class QueryModel;
}  // namespace vornalite::grid

namespace vornalite::app {

// The satellite list editor: one grid of satellite names over a connection of
// its own, without a transaction, so that every row it posts is stored at
// once. The main window shows it modally. Creating it opens the database
// (FormCreate); a failure there is shown and leaves an empty grid.
class TFSatEdit : public QDialog {
  Q_OBJECT

 public:
  explicit TFSatEdit(QWidget* owner);
  ~TFSatEdit() override;

  db::SatelliteSession& Session() { return session_; }
  db::DbQuery& Satalites() { return session_.Satalites(); }
  grid::QueryModel& GridModel() { return *grid_model_; }

  // The event handlers; each throws on failure, and whoever raised the event
  // hands the failure to the general error display.
  void FormCreate();
  void BitBtn1Click();
  // Stores the row being changed, also a new row the user typed into; a
  // refused post throws and the window stays open with the row's changes.
  void FormClose(TCloseAction& action);

 public slots:
  // Whatever asks the dialog to give up (Esc on the button, say) is a close
  // request like any other, so the row being changed is not lost.
  void reject() override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The grid's deletion question, with how many transponders the satellite
  // leaves without one.
  bool ConfirmSatelliteDeletion();
  // Destroyed in reverse: the model lets go of the query, then the session
  // disconnects.
  db::SatelliteSession session_;
  std::unique_ptr<grid::QueryModel> grid_model_;

  QWidget* Panel1_ = nullptr;
  QPushButton* BitBtn1_ = nullptr;
  grid::GridView* cxGrid1_ = nullptr;
};

}  // namespace vornalite::app
