// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Program entry: the application, then the four forms in their order, then
// the event loop. Whatever goes wrong, the exit code is 0.
#include <QGuiApplication>
#include <QScreen>
#include <memory>

#include "app_font.h"
#include "brisko_application.h"
#include "tform1.h"

#include "dialogs/tabout.h"
#include "dialogs/tform4.h"
#include "dialogs/tgamechoose.h"

namespace {

void CentreOnDesktop(QWidget& window) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  window.adjustSize();
  QRect frame(QPoint(0, 0), window.size());
  frame.moveCenter(screen->geometry().center());
  window.move(frame.topLeft());
}

}  // namespace

int main(int argc, char* argv[]) {
  brisko::ui::BriskoApplication app(argc, argv);
  try {
    brisko::ui::RegisterTahoma();
    brisko::ui::TForm1 form1;
    CentreOnDesktop(form1);
    form1.show();
    auto* gameChoose = new TGameChoose(form1, &form1);
    auto* about = new TAbout(&form1);
    auto* form4 = new TForm4(form1, &form1);
    form1.AttachDialogs(gameChoose, about, form4);
    QApplication::exec();
  } catch (...) {
    brisko::ui::ShowCurrentException();
  }
  return 0;
}
