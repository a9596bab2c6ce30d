#pragma once

#include <gtest/gtest.h>

#include <QPushButton>
#include <QString>
#include <QTest>
#include <QWidget>

namespace vornalite::test {

// A window's component by its object name, as the program names them; a
// missing one fails the test where it is looked up.
template <typename T>
T* NamedChild(QWidget& window, const char* name) {
  T* child = window.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// A left click on the window's button of that name, as the user gives it.
inline void ClickButton(QWidget& window, const char* name) {
  QTest::mouseClick(NamedChild<QPushButton>(window, name), Qt::LeftButton);
}

}  // namespace vornalite::test
