#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace vornalite::app {

// A question still on the screen. Letting go of it takes it away
// unanswered.
class OpenQuestion {
 public:
  virtual ~OpenQuestion() = default;
  // False once the question has been answered.
  virtual bool IsOpen() const { return false; }
};

// One line of the window that lists what the receiver would take wrongly.
struct SendCheckLine {
  QString satellite;
  QString row;  // the transponder's place in the upload and its name; empty for a satellite
  QString what;
  QString sent;  // what the receiver will get
};

// What the first start in a folder without a channel list goes on with.
enum class FirstStartChoice {
  fcNewEmptyList,
  fcListFromScanTables,
  fcOpenAnotherFolder,
  fcNothing
};

// A file to write and the filter (its index) the user picked for it; path
// empty when the user cancelled.
struct SaveChoice {
  QString path;
  int filter = 0;
};

// Every message box the program shows goes through here, so that tests can
// answer them without a real modal box.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // A question with Yes and No, Yes the default, no icon, shown over the
  // window `over` (the window manager keeps it above that window; it goes
  // with it). It does not wait: the windows stay usable while it is shown, so
  // the user may raise further questions meanwhile. answered runs once the user has
  // answered (true only for Yes), perhaps before this returns; it does not
  // run for a question taken away unanswered.
  virtual std::unique_ptr<OpenQuestion> AskYesNo(QWidget* over, const QString& caption,
                                                 const QString& text,
                                                 std::function<void(bool yes)> answered) = 0;
  // A warning before something is thrown away: Yes and No, No the default, so
  // that a hasty Enter keeps the user's work; no icon; every window waits.
  // True only for Yes.
  virtual bool AskYesNoDefaultNo(const QString& caption, const QString& text) = 0;
  // An error with a stop icon and OK; every window waits until it is closed.
  virtual void ShowError(const QString& caption, const QString& text) = 0;
  // A warning with a warning icon and OK; every window waits until it is
  // closed.
  virtual void ShowWarning(const QString& caption, const QString& text) = 0;
  // A question with OK and Cancel and a question icon; every window waits.
  // True only for OK.
  virtual bool Confirm(const QString& caption, const QString& text) = 0;
  // Before a send, the list of what the receiver would take wrongly, with
  // "Yine de gönder" and "Vazgeç" (the default, and Esc); every window
  // waits. True only for "Yine de gönder".
  virtual bool ConfirmSendDespite(const std::vector<SendCheckLine>& lines) = 0;

  // The file and folder pickers; every window waits. A folder to work in,
  // "" when cancelled; the user may also pick a file in it.
  virtual QString ChooseFolder(QWidget* over, const QString& caption, const QString& start) = 0;
  // Files to read, several at once; none when cancelled.
  virtual QStringList ChooseFiles(QWidget* over, const QString& caption, const QString& start,
                                  const QString& filter) = 0;
  // A file to write, start the proposed path.
  virtual SaveChoice ChooseSaveFile(QWidget* over, const QString& caption, const QString& start,
                                    const QStringList& filters) = 0;
  // A long account (an import's report) in a window of its own with OK;
  // every window waits until it is closed.
  virtual void ShowReport(QWidget* over, const QString& caption, const QString& text) = 0;
  // The offer shown when the window starts in a folder without a list.
  virtual FirstStartChoice AskFirstStart(QWidget* over, const QString& folder) = 0;
};

// The implementation in use: real message boxes unless a test installed one.
Dialogs& CurrentDialogs();

// Installs dialogs for its lifetime, then puts the previous ones back.
class ScopedDialogs {
 public:
  explicit ScopedDialogs(Dialogs& dialogs);
  ScopedDialogs(const ScopedDialogs&) = delete;
  ScopedDialogs& operator=(const ScopedDialogs&) = delete;
  ~ScopedDialogs();

 private:
  Dialogs* previous_;
};

}  // namespace vornalite::app
