#include "app/main_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QVBoxLayout>

#include "app/accessible_names.h"
#include "app/channel_send.h"
#include "app/check_mark_icon.h"
#include "app/data_grid_setup.h"
#include "app/dialogs.h"
#include "app/error_display.h"
#include "app/event_loop_deliveries.h"
#include "app/find_bar.h"
#include "app/group_menu.h"
#include "app/last_upload_text.h"
#include "app/list_commands.h"
#include "app/list_texts.h"
#include "app/office11_style.h"
#include "app/port_list.h"
#include "app/remembered_choices.h"
#include "app/sat_edit_form.h"
#include "app/send_check_window.h"
#include "app/transponder_grid.h"
#include "app/undo_commands.h"
#include "app/window_placement.h"
#include "core/error.h"
#include "grid/grid_view.h"
#include "grid/query_model.h"

namespace vornalite::app {
namespace {

// Sizes and places at 96 dpi, as the window was laid out.
constexpr int kClientWidth = 379;
constexpr int kClientHeight = 525;
constexpr int kLeft = 512;
constexpr int kTop = 103;
constexpr int kPanelHeight = 33;
constexpr int kProgressHeight = 17;
constexpr int kStatusHeight = 19;

const char* const kCloseQuestion =
    "Değişiklikleri kaydetmeden kapatmak istediğinizden emin misiniz ?";

const char* const kCloseWhileSendingQuestion =
    "Liste gönderiliyor; durdurulursa alıcıdaki liste eksik kalır. Gönderimi durdurup "
    "kaydetmeden kapatmak istediğinizden emin misiniz ?";

QPushButton* MakeButton(QWidget& panel, const char* name, const QString& caption, int x, int y,
                        int width, int height) {
  auto* button = new QPushButton(caption, &panel);
  button->setObjectName(QString::fromLatin1(name));
  button->setGeometry(x, y, width, height);
  button->setAutoDefault(false);
  return button;
}

}  // namespace

TForm1::TForm1(QWidget* parent, StartList start) : QMainWindow(parent) {
  setObjectName(QStringLiteral("Form1"));
  setWindowTitle(QStringLiteral("Vornalite Loader"));
  QFont font(QStringLiteral("Verdana"));
  font.setPixelSize(11);
  setFont(font);

  ConfigureComPort();
  BuildMenu();

  auto* client = new QWidget(this);
  auto* layout = new QVBoxLayout(client);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  Panel1_ = new QWidget(client);
  Panel1_->setObjectName(QStringLiteral("Panel1"));
  Panel1_->setFixedHeight(kPanelHeight);
  BuildPanel(*Panel1_);
  layout->addWidget(Panel1_);

  grid_model_ =
      std::make_unique<grid::QueryModel>(session_.Transponders(), TransponderGridColumns(),
                                         TransponderGridGrouping(session_.Satalites()));
  cxGrid1_ = new grid::GridView(client);
  cxGrid1_->setObjectName(QStringLiteral("cxGrid1"));
  ConfigureDataGrid(*cxGrid1_);
  cxGrid1_->SetManyRowsSelectable(true);
  cxGrid1_->SetQueryModel(grid_model_.get());
  // A typed change not yet posted can be taken back too.
  connect(grid_model_.get(), &QAbstractItemModel::dataChanged, undo_commands_,
          &UndoCommands::Refresh);
  connect(grid_model_.get(), &grid::QueryModel::QueryRowMoved, undo_commands_,
          &UndoCommands::Refresh);
  find_bar_ = new FindBar(*cxGrid1_, client);
  layout->addWidget(find_bar_);
  layout->addWidget(cxGrid1_, 1);

  ProgressBar1_ = new QProgressBar(client);
  ProgressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
  ProgressBar1_->setMinimum(0);
  ProgressBar1_->setTextVisible(false);
  ProgressBar1_->setFixedHeight(kProgressHeight);
  ProgressBar1_->hide();
  layout->addWidget(ProgressBar1_);
  setCentralWidget(client);
  progress_ = std::make_unique<ProgressBarIndicator>(*ProgressBar1_, *client);

  StatusBar1_ = new QStatusBar(this);
  StatusBar1_->setObjectName(QStringLiteral("StatusBar1"));
  StatusBar1_->setFixedHeight(kStatusHeight);
  setStatusBar(StatusBar1_);
  list_commands_ = std::make_unique<ListCommands>(*this, *File1_, *StatusBar1_, session_,
                                                  [this] { cxGrid1_->repaint(); });
  AddLastUploadItem();

  btnCancel_ = new QPushButton(QStringLiteral("İptal"), StatusBar1_);
  btnCancel_->setObjectName(QStringLiteral("btnCancel"));
  btnCancel_->setAutoDefault(false);
  btnCancel_->setFixedHeight(kStatusHeight - 2);
  StatusBar1_->addPermanentWidget(btnCancel_);
  btnCancel_->hide();
  connect(btnCancel_, &QPushButton::clicked, this, [this] { send_->Cancel(); });
  cancel_key_ = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  cancel_key_->setEnabled(false);
  connect(cancel_key_, &QShortcut::activated, this, [this] { send_->Cancel(); });
  send_ = std::make_unique<ChannelSend>(ChannelSend::TWindowParts{
      session_, com_port1_, *progress_, [this](bool sending) { SetSending(sending); },
      [this] { SendEnded(); }});

  setTabOrder(cxGrid1_, cmbComports_);
  setTabOrder(cmbComports_, btnConnect_);
  setTabOrder(btnConnect_, btnSend_);
  setTabOrder(btnSend_, btnSave_);
  cxGrid1_->setFocus();
  NameMainWindowControls(*this);

  resize(kClientWidth, kClientHeight + MainMenu1_->sizeHint().height());
  move(kLeft, kTop);
  RestoreMainWindowPlace(*this);

  if (start == StartList::slOpen)
    RunHandler([this] { FormCreate(); });
  list_commands_->Started();
}

TForm1::~TForm1() {
  // The view outlives the model (Qt deletes child widgets after the members),
  // so it lets go of the model while both still exist.
  cxGrid1_->SetQueryModel(nullptr);
  // The menu (a child widget) goes after the session.
  session_.HistoryChanged = nullptr;
}

void TForm1::ConfigureComPort() {
  com_port1_.SetDeliveries(MakeEventLoopDeliveries());
  com_port1_.SetBaudRate(serial::TBaudRate::br9600);
  com_port1_.SetPort("COM3");
  com_port1_.Parity().SetBits(serial::TParityBits::prNone);
  com_port1_.SetStopBits(serial::TStopBits::sbOneStopBit);
  com_port1_.SetDataBits(serial::TDataBits::dbEight);
  com_port1_.SetEvents(serial::kAllComEvents);
  com_port1_.FlowControl().SetOutCTSFlow(false);
  com_port1_.FlowControl().SetOutDSRFlow(false);
  com_port1_.FlowControl().SetControlDTR(serial::TDTRFlowControl::dtrDisable);
  com_port1_.FlowControl().SetControlRTS(serial::TRTSFlowControl::rtsDisable);
  com_port1_.FlowControl().SetXonXoffOut(false);
  com_port1_.FlowControl().SetXonXoffIn(false);
}

void TForm1::BuildMenu() {
  MainMenu1_ = new QMenuBar(this);
  MainMenu1_->setObjectName(QStringLiteral("MainMenu1"));
  File1_ = MainMenu1_->addMenu(QStringLiteral("Dosya"));
  File1_->setObjectName(QStringLiteral("File1"));
  EditSatNames1_ = File1_->addAction(QStringLiteral("Uydu Isimlerini Düzenle"));
  EditSatNames1_->setObjectName(QStringLiteral("EditSatNames1"));
  connect(EditSatNames1_, &QAction::triggered, this,
          [this] { RunHandler([this] { EditSatNames1Click(); }); });
  undo_commands_ = new UndoCommands(*MainMenu1_, session_, [this] { return cxGrid1_; });
  QMenu* view = AddGroupMenu(*MainMenu1_, [this] { return cxGrid1_; });
  QAction* find = view->addAction(QStringLiteral("Bul"));
  find->setObjectName(QStringLiteral("Find1"));
  find->setShortcut(QKeySequence::Find);
  connect(find, &QAction::triggered, this, [this] { find_bar_->Open(); });
  setMenuBar(MainMenu1_);
}

void TForm1::AddLastUploadItem() {
  // Last in the menu, after the list commands and the recent lists.
  File1_->addSeparator();
  // Only tells; its text is made anew each time the menu opens.
  LastUpload1_ = File1_->addAction(QString());
  LastUpload1_->setObjectName(QStringLiteral("LastUpload1"));
  LastUpload1_->setEnabled(false);
  connect(File1_, &QMenu::aboutToShow, this, [this] { RefreshLastUpload(); });
}

void TForm1::BuildPanel(QWidget& panel) {
  cmbComports_ = new PortList(&panel);
  cmbComports_->setObjectName(QStringLiteral("cmbComports"));
  // Only preselected: the port opens at "Baglan", as ever.
  if (const std::optional<std::string> remembered = RememberedChoices::PortName())
    cmbComports_->SelectRemembered(*remembered);
  cmbComports_->setMaxVisibleItems(12);
  cmbComports_->setEditable(false);
  cmbComports_->move(4, 8);
  cmbComports_->resize(93, cmbComports_->sizeHint().height());
  cmbComports_->setStyleSheet(Office11ControlStyle());

  btnConnect_ = MakeButton(panel, "btnConnect", QStringLiteral("Baglan"), 100, 4, 61, 25);
  btnConnect_->setStyleSheet(Office11ControlStyle());
  btnSave_ = MakeButton(panel, "btnSave", QStringLiteral("Kaydet"), 168, 4, 75, 25);
  btnSave_->setIcon(CheckMarkIcon());
  btnSave_->setIconSize(QSize(18, 18));
  btnSend_ = MakeButton(panel, "btnSend", QStringLiteral("Gönder"), 280, 4, 83, 25);
  btnSend_->setStyleSheet(Office11ControlStyle());
  btnSend_->setEnabled(false);

  connect(btnConnect_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { btnConnectClick(); }); });
  connect(btnSend_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { btnSendClick(); }); });
  connect(btnSave_, &QPushButton::clicked, this,
          [this] { RunHandler([this] { btnSaveClick(); }); });
}

// ---- Handlers

void TForm1::FormCreate() {
  session_.Open();
  // The list is shown all the same; the user learns before editing that
  // nothing can be saved, once, rather than at every refused row.
  if (const std::string notice = session_.ReadOnlyNotice(); !notice.empty())
    throw Error(notice);
}

void TForm1::btnConnectClick() {
  btnSend_->setEnabled(true);
  const std::string name = cmbComports_->CurrentPortName();
  com_port1_.SetPort(name);
  // The choice is kept also when the device is missing or busy now: the
  // user picked it and will plug it in. A port that failed to open is the
  // news to show; a settings file that cannot be written only when it
  // opened.
  try {
    com_port1_.OpenPort();
  } catch (...) {
    try {
      RememberedChoices::SetPortName(name);
    } catch (...) {
    }
    throw;
  }
  RememberedChoices::SetPortName(name);
}

void TForm1::btnSendClick() {
  if (!SendCheckAllowsSend(session_.Satalites(), session_.Transponders()))
    return;
  send_->Start();
}

bool TForm1::Sending() const {
  return send_ && send_->Running();
}

void TForm1::SetSending(bool sending) {
  // The panel holds the port list, "Baglan", "Kaydet" and "Gönder"; each
  // keeps its own state for when the panel is enabled again.
  Panel1_->setEnabled(!sending);
  cxGrid1_->setEnabled(!sending);
  File1_->setEnabled(!sending);
  File1_->menuAction()->setEnabled(!sending);
  undo_commands_->SetLocked(sending);
  btnCancel_->setVisible(sending);
  cancel_key_->setEnabled(sending);
  if (!sending)
    cxGrid1_->setFocus();
}

void TForm1::SendEnded() {
  // The user chose to close while the list was going out.
  if (close_confirmed_)
    close();
}

void TForm1::RefreshLastUpload() {
  LastUpload1_->setText(LastUploadText(session_));
}

void TForm1::btnSaveClick() {
  session_.Save();
}

void TForm1::EditSatNames1Click() {
  // A refused post changed nothing yet keeps the write lock: that too must
  // be rolled back before the editor can write.
  if (session_.ChangesPosted() || session_.HoldsWriteLock()) {
    if (!CurrentDialogs().AskYesNoDefaultNo(QStringLiteral("UYARI"),
                                            QString::fromUtf8(kDiscardQuestion)))
      return;
    // The reconnect below discards these changes anyway, and while this
    // connection holds them the engine lets no other connection write: the
    // editor could not store a single name.
    session_.DiscardEdits();
  }
  auto editor = std::make_unique<TFSatEdit>(this);
  // Its modal result means nothing here: every way of closing it is the same.
  editor->exec();
  editor.reset();
  // Only a new connection reads the satellites as the editor left them.
  const grid::GridView::GroupState groups = cxGrid1_->SaveGroupState();
  session_.Reconnect();
  cxGrid1_->RestoreGroupState(groups);
  cxGrid1_->repaint();
}

void TForm1::FormClose(TCloseAction& action) {
  const bool sending = Sending();
  if (close_confirmed_) {
    // The window closes once the unit being sent has had its pause.
    if (sending)
      action = TCloseAction::caNone;
    return;
  }
  if (!sending && !session_.TransactionPending())
    return;
  action = TCloseAction::caNone;
  std::erase_if(close_questions_, [](const auto& question) { return !question->IsOpen(); });
  asking_ = true;
  try {
    close_questions_.push_back(CurrentDialogs().AskYesNo(
        this, QStringLiteral("UYARI"),
        QString::fromUtf8(sending ? kCloseWhileSendingQuestion : kCloseQuestion),
        [this](bool yes) { CloseQuestionAnswered(yes); }));
  } catch (...) {
    asking_ = false;
    throw;
  }
  asking_ = false;
  // Answered before the question was even returned.
  if (close_confirmed_ && !Sending())
    action = TCloseAction::caHide;
}

void TForm1::CloseQuestionAnswered(bool yes) {
  if (!yes)
    return;
  close_confirmed_ = true;
  // Questions left open would outlive the window and keep the program
  // running.
  close_questions_.clear();
  if (Sending()) {
    send_->Cancel(true);
    return;
  }
  if (!asking_)
    close();
}

void TForm1::closeEvent(QCloseEvent* event) {
  TCloseAction action = TCloseAction::caHide;
  bool failed = false;
  RunHandler([&] {
    try {
      FormClose(action);
    } catch (...) {
      failed = true;
      throw;
    }
  });
  if (failed || action == TCloseAction::caNone) {
    event->ignore();
    return;
  }
  event->accept();
  RunHandler([this] { RememberMainWindowPlace(*this); });
}

}  // namespace vornalite::app
