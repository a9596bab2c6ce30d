#pragma once

#include <QMainWindow>
#include <memory>
#include <vector>

#include "app/close_action.h"
#include "app/dialogs.h"
#include "app/progress_bar_indicator.h"
#include "db/edit_session.h"
#include "serial/com_port.h"

class QAction;
class QMenu;
class QMenuBar;
class QProgressBar;
class QPushButton;
class QShortcut;
class QStatusBar;

namespace vornalite::grid {
class GridView;
class QueryModel;
}  // namespace vornalite::grid

namespace vornalite::app {

class ChannelSend;
class PortList;
class ListCommands;
class UndoCommands;

// Whether the window opens the list of its working folder as it starts;
// slNone leaves it empty without a word, for a first start in a folder that
// holds no list yet.
enum class StartList { slOpen, slNone };
class FindBar;

// The main window: the transponder grid over the channel database, the port
// list with "Baglan", "Gönder" for the upload and "Kaydet" for the pending
// edits. Creating it opens the database (FormCreate); a failure there is
// shown and leaves the window with an empty grid.
class TForm1 : public QMainWindow {
  Q_OBJECT

 public:
  explicit TForm1(QWidget* parent = nullptr, StartList start = StartList::slOpen);
  ~TForm1() override;

  db::EditSession& Session() { return session_; }
  serial::TComPort& ComPort1() { return com_port1_; }
  grid::QueryModel& GridModel() { return *grid_model_; }
  // Whether "Gönder" is still sending, unit by unit from the event loop.
  bool Sending() const;
  ListCommands& Lists() { return *list_commands_; }
  UndoCommands& Undo() { return *undo_commands_; }

  // The event handlers; each throws on failure, and whoever raised the event
  // hands the failure to the general error display. FormClose keeps the
  // window open while its question waits for an answer; a Yes closes it.
  void FormCreate();
  void btnConnectClick();
  void btnSendClick();
  void btnSaveClick();
  void EditSatNames1Click();
  void FormClose(TCloseAction& action);

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void BuildMenu();
  void AddLastUploadItem();
  void BuildPanel(QWidget& panel);
  void ConfigureComPort();
  void CloseQuestionAnswered(bool yes);
  void SetSending(bool sending);
  void SendEnded();
  void RefreshLastUpload();

  // Members go in reverse order of their destruction: the progress and the
  // grid's model let go of the queries first, then the port closes, then the
  // connection goes, rolling back what was not saved.
  db::EditSession session_;
  serial::TComPort com_port1_{"ComPort1"};
  std::unique_ptr<grid::QueryModel> grid_model_;

  QMenuBar* MainMenu1_ = nullptr;
  QMenu* File1_ = nullptr;
  QAction* EditSatNames1_ = nullptr;
  QAction* LastUpload1_ = nullptr;
  QWidget* Panel1_ = nullptr;
  PortList* cmbComports_ = nullptr;
  QPushButton* btnConnect_ = nullptr;
  QPushButton* btnSave_ = nullptr;
  QPushButton* btnSend_ = nullptr;
  grid::GridView* cxGrid1_ = nullptr;
  FindBar* find_bar_ = nullptr;
  QProgressBar* ProgressBar1_ = nullptr;
  QStatusBar* StatusBar1_ = nullptr;
  QPushButton* btnCancel_ = nullptr;
  QShortcut* cancel_key_ = nullptr;
  std::unique_ptr<ProgressBarIndicator> progress_;
  std::unique_ptr<ListCommands> list_commands_;
  UndoCommands* undo_commands_ = nullptr;

  // Every close request asks anew, also while earlier questions are still
  // open; the first Yes among them closes the window and takes the others
  // away.
  std::vector<std::unique_ptr<OpenQuestion>> close_questions_;
  bool asking_ = false;
  bool close_confirmed_ = false;

  // Goes first: a send still running lets go of the port and the progress.
  std::unique_ptr<ChannelSend> send_;
};

}  // namespace vornalite::app
