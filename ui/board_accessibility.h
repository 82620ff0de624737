// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// What a screen reader learns about the main window, in plain words.
//
// Every square is named by its place and what it shows ("Track 14: empty",
// "Red yard 2: red piece", "Blue home 3: blue piece"), each die by its face,
// each turn marker and name label by its colour, and the side bar's controls
// by what they do. The window reports here whatever it shows, so the names
// follow the pictures; a change of name or description raises the matching
// accessibility event.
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

#include "square.h"
#include "window.h"

class QWidget;

namespace brisko::ui {

class BoardSquares;
class KeyboardPlay;
struct Form1Controls;

// The name of a square showing `picture`: "<place>: <content>".
QString SquareAccessibleName(Square square, Picture picture);
// A caption without its mnemonic marks: "&Automatic Rolling" reads
// "Automatic Rolling", "&&" reads "&".
QString WithoutMnemonic(const QString& caption);

class BoardAccessibility : public QObject {
  Q_OBJECT

 public:
  BoardAccessibility(QWidget* client, const BoardSquares& squares, const Form1Controls& controls,
                     const KeyboardPlay& keyboard);

  // The window reports what it has just shown.
  void SquareShown(Square square);
  // `settled`: the face the roll ends on, not one of the rolling frames.
  void DieShown(int player, int face, bool settled);
  void TurnMarkerShown(int player, bool visible);
  void LabelShown(int label);
  void NewGame();

  // The last news told, for tests and tools.
  const QString& LastNews() const { return lastNews_; }

 signals:
  void Told(const QString& news);

 private:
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
  QStringList pending_;
  QString lastNews_;
};

}  // namespace brisko::ui
