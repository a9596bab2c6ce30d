// Closing the main window while its close question is still on the screen,
// with the program's real message boxes and close requests sent to the
// window as the window manager sends them.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCloseEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <memory>
#include <vector>

#include "app/dialogs.h"
#include "app/main_form.h"
#include "app/message_box_dialogs.h"
#include "db/db_query.h"
#include "scripted_dialogs.h"
#include "support/channel_db.h"
#include "support/temp_dir.h"

namespace vornalite::test {
namespace {

const QString kQuestion =
    QString::fromUtf8("Değişiklikleri kaydetmeden kapatmak istediğinizden emin misiniz ?");

std::vector<QMessageBox*> OpenQuestions() {
  std::vector<QMessageBox*> boxes;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* box = qobject_cast<QMessageBox*>(w);
        box && box->isVisible() && box->text() == kQuestion)
      boxes.push_back(box);
  return boxes;
}

// How the user answers the two questions that two close requests raised.
struct Answers {
  const char* name;
  bool first_yes;   // the question of the first request
  bool second_yes;  // the question of the second request, answered first
  bool closes;
};

class CloseTwiceTest : public ::testing::TestWithParam<Answers> {
 protected:
  void SetUp() override {
    MakeChannelDb(dir_.File("Vornalite.mdb"),
                  "INSERT INTO Satalites (ID, Name) VALUES (1, 'Türksat');"
                  "INSERT INTO Transponders VALUES (1, 1, 'TRT', 11054, 'Ver', 30000);"
                  "INSERT INTO Transponders VALUES (1, 2, 'Show', 11096, 'Hor', 30000);");
    form_ = std::make_unique<app::TForm1>();
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
    // An edited transponder, posted by moving on to another row.
    db::DbQuery& t = form_->Session().Transponders();
    t.MoveToRow(0);
    t.EditRow();
    t.SetColumn("Frequency", 12000);
    t.MoveToRow(1);
    ASSERT_TRUE(form_->Session().HasUnsavedEdits());
  }
  void TearDown() override {
    for (QMessageBox* box : OpenQuestions())
      box->hide();
  }

  // What the caption's close button sends: a close event to the window.
  void RequestClose() {
    QCloseEvent close;
    QCoreApplication::sendEvent(form_->windowHandle(), &close);
  }
  static void Answer(QMessageBox* box, bool yes) {
    if (box != nullptr)
      box->button(yes ? QMessageBox::Yes : QMessageBox::No)->click();
  }

  TempDir dir_;
  ScopedChdir in_dir_{dir_.path()};
  ScriptedDialogs scripted_;
  app::MessageBoxDialogs boxes_;
  app::ScopedDialogs real_boxes_{boxes_};
  std::unique_ptr<app::TForm1> form_;
};

TEST_P(CloseTwiceTest, EveryRequestAsksAndOnlyAYesEndsTheWindow) {
  const Answers& answers = GetParam();
  std::size_t questions_after_two_requests = 0;
  bool answered = false;
  // Driven by the event loop, so that it goes on whether or not a close
  // request waits for its answer.
  QTimer::singleShot(0, [&] {
    const std::vector<QMessageBox*> first = OpenQuestions();
    ASSERT_EQ(first.size(), 1u);
    RequestClose();
    QTimer::singleShot(0, [&, first] {
      const std::vector<QMessageBox*> all = OpenQuestions();
      questions_after_two_requests = all.size();
      QMessageBox* second = nullptr;
      for (QMessageBox* box : all)
        if (box != first[0])
          second = box;
      EXPECT_TRUE(form_->isVisible()) << "the window went while its question was open";
      // The window manager keeps a question above the window it stands
      // over; without that, the window came to the front over the questions
      // left once one was answered No.
      for (QMessageBox* box : all) {
        ASSERT_NE(box->windowHandle(), nullptr);
        EXPECT_EQ(box->windowHandle()->transientParent(), form_->windowHandle());
      }
      Answer(second, answers.second_yes);
      if (!answers.second_yes)
        Answer(first[0], answers.first_yes);
      answered = true;
    });
  });
  RequestClose();
  ASSERT_TRUE(QTest::qWaitFor([&] { return answered; }));
  QCoreApplication::processEvents();

  EXPECT_EQ(questions_after_two_requests, 2u);
  EXPECT_TRUE(OpenQuestions().empty()) << "a question outlived the answer that decided";
  EXPECT_TRUE(scripted_.boxes.empty());
  if (answers.closes) {
    EXPECT_FALSE(form_->isVisible());
  } else {
    EXPECT_TRUE(form_->isVisible());
    ASSERT_NE(form_->windowHandle(), nullptr);
    EXPECT_NE(form_->windowHandle()->handle(), nullptr) << "the window was destroyed";
    EXPECT_TRUE(form_->Session().HasUnsavedEdits());
    db::DbQuery& t = form_->Session().Transponders();
    EXPECT_EQ(t.CellValue(0, t.FieldIndex("Frequency")).Integer(), 12000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Answers, CloseTwiceTest,
    ::testing::Values(Answers{"NoToBoth", false, false, false},
                      Answers{"YesToTheSecond", false, true, true},
                      Answers{"NoToTheSecondYesToTheFirst", true, false, true}),
    [](const ::testing::TestParamInfo<Answers>& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace vornalite::test
