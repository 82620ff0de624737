// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a screen reader learns about the main window, in plain words.
//
// Every square is named by its place and what it shows ("Track 14: empty",
// "Red yard 2: red piece", "Blue home 3: blue piece"), each die by its face,
// each turn marker and name label by its colour, and the side bar's controls
// by what they do. A square's or a die's name is read from its control, which
// keeps what its picture stands for with the picture and says when it gets a
// new one, so the name follows the screen whatever put the picture there (the
// window's own pictures, a frame of the die, a new game); a change of name or
// description raises the matching accessibility event.
//
// What happens in play (a roll's result, a move, a hit, the turn passing) is
// gathered while the event loop is busy and then told at once as the "news":
// the name of a notification object that is shown for it, and the
// description of the square that has the keyboard focus, both of which a
// screen reader speaks.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

#include "square.h"
#include "window.h"

class QWidget;

namespace brisko::ui {

class BoardSquares;
class KeyboardPlay;
struct Form1Controls;

// The name of a square showing `picture`: "<place>: <content>".
QString SquareAccessibleName(Square square, Picture picture);
// The name of a die showing `face` (0 the blank die): "<Colour> die: <face>".
QString DieAccessibleName(int player, int face);
// A caption without its mnemonic marks: "&Automatic Rolling" reads
// "Automatic Rolling", "&&" reads "&".
QString WithoutMnemonic(const QString& caption);

class BoardAccessibility : public QObject {
  Q_OBJECT

 public:
  BoardAccessibility(QWidget* client, const BoardSquares& squares, const Form1Controls& controls,
                     const KeyboardPlay& keyboard);

  // The window reports what it has just shown; the squares' and dice's
  // controls tell of their pictures themselves.
  // The face a roll ends on, not one of the rolling frames.
  void RollSettled(int player, int face);
  void TurnMarkerShown(int player, bool visible);
  void LabelShown(int label);
  void NewGame();
  // Something the player should hear about that the board does not show.
  void Announce(const QString& sentence) { Tell(sentence); }
  // In a network game the news names who rolled and moved, as well as the
  // colour; `name` gives the player's name for a colour, or an empty text.
  void SetPlayerNames(std::function<QString(int colour)> name) { playerName_ = std::move(name); }

  // The last news told, for tests and tools.
  const QString& LastNews() const { return lastNews_; }

 signals:
  void Told(const QString& news);

 private:
  void SquareShown(Square square);
  void DieShown(int player);
  void KeyboardChanged();
  void Tell(const QString& sentence);
  void Schedule();
  void CollectMoves();
  void FlushNews();

  QWidget* client_;
  const BoardSquares& squares_;
  const Form1Controls& controls_;
  const KeyboardPlay& keyboard_;
  QWidget* news_;
  // What each square showed when the news was last told, to tell a move from
  // the squares that changed.
  std::array<Picture, kSquareCount> told_{};
  bool newGame_ = false;
  bool scheduled_ = false;
  // The square whose description tells about a lifted piece.
  Square described_ = Square::None;
  QString Who(int colour) const;

  std::function<QString(int)> playerName_;
  QStringList pending_;
  QString lastNews_;
};

}  // namespace brisko::ui
