// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Helpers for driving the real main window in tests: starting games from
// code, putting pieces where a test wants them, driving the mouse in client
// coordinates, and answering the message boxes the program opens.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <array>
#include <initializer_list>
#include <memory>
#include <utility>

#include "game.h"
#include "window/app_font.h"
#include "window/brisko_application.h"
#include "window/tform1.h"

namespace brisko::ui::test {

inline QWidget* Client(TForm1& form) { return form.centralWidget(); }

// The main window as the program shows it; the caller checks it is exposed.
inline std::unique_ptr<TForm1> ShownForm() {
  auto form = std::make_unique<TForm1>();
  form->show();
  return form;
}

// main() of a window test: the program's own application object and font.
template <typename Test>
int RunWindowTest(int argc, char** argv) {
  BriskoApplication app(argc, argv);
  RegisterTahoma();
  Test test;
  return QTest::qExec(&test, argc, argv);
}

template <typename T = QWidget>
T* Control(TForm1& form, const char* name) {
  T* control = form.findChild<T*>(QString::fromLatin1(name));
  if (control == nullptr) qFatal("no control named %s", name);
  return control;
}

// A game of persons' seats for `players`, with the first roll finished at
// once so that the test decides what happens next.
inline void StartPersonsGame(TForm1& form, std::initializer_list<int> players) {
  Game& game = form.GameState();
  game.IsActive.fill(false);
  game.IsHuman.fill(true);
  for (int p : players) game.IsActive[p] = true;
  game.StartGame();
  game.EndRoll();
  game.AwaitingRoll = true;
}

// A game between two persons, Ann and Bob, played to its end: the die rolls
// as it does in play, only with shorter frames.
inline Game& StartWholeTwoPersonGame(TForm1& form) {
  Control<QTimer>(form, "Timer1")->setInterval(1);
  Game& game = form.GameState();
  game.IsActive = {true, true, false, false};
  game.IsHuman = {true, true, true, true};
  game.PlayerNames = {"Ann", "Bob", "", ""};
  game.StartGame();
  return game;
}

// What the board and the tables look like, to show that nothing changed.
struct Snapshot {
  std::array<Picture, kSquareCount> pictures{};
  std::array<PathRow, kPlayers> cells{};
  std::array<int, 16> yards{};
  bool awaitingRoll = false;

  static Snapshot Of(TForm1& form) {
    Snapshot s;
    for (int id = 1; id < kSquareCount; ++id) s.pictures[id] = form.SquarePicture(static_cast<Square>(id));
    s.cells = form.GameState().PathCells;
    s.yards = form.GameState().YardSlots;
    s.awaitingRoll = form.GameState().AwaitingRoll;
    return s;
  }
  bool operator==(const Snapshot&) const = default;
};

// Moves a yard piece of `player` to cell `cell` of its path the way play
// would, then leaves the turn with `player` having rolled `dieValue`.
inline void PutPiece(TForm1& form, int player, int cell) {
  Game& game = form.GameState();
  int slot = 0;
  while (game.YardSlots[player * kYardSize + slot] == 0) ++slot;
  game.CurrentPlayer = player;
  game.DieValue = 0;
  game.MovePiece(game.YardLists[player][slot], game.PathLists[player][cell]);
  game.ExtraTurn = false;
}

inline void Rolled(TForm1& form, int player, int dieValue) {
  Game& game = form.GameState();
  game.CurrentPlayer = player;
  game.DieValue = dieValue;
  game.AwaitingRoll = false;
  game.ExtraTurn = false;
}

// The centre of a control, in client coordinates.
inline QPoint CentreOf(TForm1& form, const char* name) {
  return Control(form, name)->geometry().center();
}

// The centre of a square's control, in client coordinates.
inline QPoint CentreOfSquare(TForm1& form, Square square) {
  return Control(form, SquareName(square).c_str())->geometry().center();
}

// A drop the rules take for the colour on turn, found the way a player
// would: by trying the squares.
inline std::pair<Square, Square> LegalMove(TForm1& form) {
  Game& game = form.GameState();
  const int own = game.CurrentPlayer + 1;
  for (int s = 1; s <= 72; ++s) {
    const auto source = static_cast<Square>(s);
    if (!form.Squares().IsDraggable(source) || game.SquareOwner(source) != own) continue;
    for (int t = 1; t <= 56; ++t) {
      const auto target = static_cast<Square>(t);
      if (target != source && game.DragOver(target, source) && game.SquareOwner(target) != own) {
        return {source, target};
      }
    }
  }
  return {Square::None, Square::None};
}

// Mouse events go to the top-level window, as the window system sends them,
// so Qt itself finds the control under the pointer and keeps the button's
// implicit grab; `at` is in client coordinates.
inline QPoint InWindow(TForm1& form, QPoint at) { return Client(form)->mapTo(&form, at); }
inline void Press(TForm1& form, QPoint at) {
  QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, InWindow(form, at));
}
inline void MoveTo(TForm1& form, QPoint at) { QTest::mouseMove(form.windowHandle(), InWindow(form, at)); }
inline void Release(TForm1& form, QPoint at) {
  QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, InWindow(form, at));
}

inline Qt::CursorShape OverrideShape() {
  const QCursor* cursor = QGuiApplication::overrideCursor();
  return cursor == nullptr ? Qt::ArrowCursor : cursor->shape();
}

// Answers every modal box that opens while it lives by pressing its default
// button, and keeps the texts of the message boxes it saw.
class ModalAnswerer : public QObject {
 public:
  ModalAnswerer() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, this, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (modal == nullptr) return;
      if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        texts << box->text();
        titles << box->windowTitle();
        icons << box->icon();
        box->accept();
      } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
        dialog->reject();
      }
    });
    timer_.start();
  }
  QStringList texts;
  QStringList titles;
  QList<QMessageBox::Icon> icons;

 private:
  QTimer timer_;
};

}  // namespace brisko::ui::test
