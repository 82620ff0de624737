// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "board_accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCheckBox>
#include <QTimer>
#include <QToolButton>
#include <vector>

#include "board/board_squares.h"
#include "board/keyboard_play.h"
#include "pictures/image_control.h"
#include "window/form1_controls.h"
#include "window/form1_layout.h"
#include "window/text_label.h"

namespace brisko::ui {
namespace {

// Gives screen readers names and descriptions for the board's squares, dice, labels and buttons,
// and speaks game events through a hidden notification widget. The constructor installs an
// accessibility factory once, names every control and connects each picture change to a handler
// that renames the square and schedules a flush. Sentences from Tell and moves worked out from
// changed pictures collect in pending_ and go out together in FlushNews, at most once per pass of
// the event loop. KeyboardChanged separately describes the square under the keyboard mark and what
// a drop there would do.
const char* const kNewsName = "News";

QString Colour(int player) { return QString::fromLatin1(kColourNames[player]); }

// Track squares are named by their id; home and yard squares by colour and 1-based place, from the
// offset k past the first square of their range. k / kYardSize picks the colour and k % kYardSize
// the place. For example, with kYardSize 4, k = 5 gives the second colour, place 2. Any square
// that is neither track nor home is treated as a yard square.
QString PlaceOf(Square square) {
  const int id = SquareId(square);
  if (IsTrackSquare(square)) return QStringLiteral("Track %1").arg(id);
  if (IsHomeSquare(square)) {
    const int k = id - SquareId(HomeSquare(0, 0));
    return QStringLiteral("%1 home %2").arg(Colour(k / kYardSize)).arg(k % kYardSize + 1);
  }
  const int k = id - SquareId(YardSquare(0, 0));
  return QStringLiteral("%1 yard %2").arg(Colour(k / kYardSize)).arg(k % kYardSize + 1);
}

// The colour whose piece a picture shows, or -1.
int PieceColour(Picture picture) {
  // Relies on the kPlayers piece pictures following Picture::Red in colour order; every other
  // picture, an empty square included, gives -1.
  const int offset = static_cast<int>(picture) - static_cast<int>(Picture::Red);
  return offset >= 0 && offset < kPlayers ? offset : -1;
}

// An image control as a screen reader should see it: the board's pictures
// are graphics, the squares take the keyboard focus, and the
// news object is a notification, which a screen reader speaks when it shows.
class PictureAccessible : public QAccessibleWidget {
 public:
  PictureAccessible(QWidget* widget, QAccessible::Role role, bool focusable)
      : QAccessibleWidget(widget, role), focusable_(focusable) {}

  QAccessible::State state() const override {
    QAccessible::State state = QAccessibleWidget::state();
    // The squares take the focus from the keyboard layer only, so their
    // focus policy says no; the reader must still treat them as focusable.
    if (focusable_) state.focusable = true;
    return state;
  }

 private:
  bool focusable_;
};

// Only ImageControl and FocusMark widgets get this interface; returning nullptr leaves every other
// class to Qt's remaining factories.
QAccessibleInterface* PictureFactory(const QString& className, QObject* object) {
  if (className != QLatin1String("brisko::ui::ImageControl") &&
      className != QLatin1String("brisko::ui::FocusMark")) {
    return nullptr;
  }
  auto* widget = qobject_cast<QWidget*>(object);
  if (widget == nullptr) return nullptr;
  const QString name = widget->objectName();
  if (name == QLatin1String(kNewsName)) return new PictureAccessible(widget, QAccessible::Notification, false);
  const Square square = SquareFromName(name.toStdString());
  // A widget whose name is not a board square's still becomes a Graphic, just not focusable.
  return new PictureAccessible(widget, QAccessible::Graphic, IsBoardSquare(square));
}

}  // namespace

QString SquareAccessibleName(Square square, Picture picture) {
  const int colour = PieceColour(picture);
  const QString content = colour < 0 ? QStringLiteral("empty") : Colour(colour).toLower() + QStringLiteral(" piece");
  return PlaceOf(square) + QStringLiteral(": ") + content;
}

QString DieAccessibleName(int player, int face) {
  return face == 0 ? QStringLiteral("%1 die: blank").arg(Colour(player))
                   : QStringLiteral("%1 die: %2").arg(Colour(player)).arg(face);
}

// Drops each single '&' mnemonic marker and keeps "&&" as one literal '&'. "&Roll" gives "Roll",
// "A&&B" gives "A&B", and a trailing lone '&' vanishes.
QString WithoutMnemonic(const QString& caption) {
  QString plain;
  for (int i = 0; i < caption.size(); ++i) {
    if (caption[i] == QLatin1Char('&')) {
      if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&')) {
        plain += QLatin1Char('&');
        ++i;
      }
      continue;
    }
    plain += caption[i];
  }
  return plain;
}

BoardAccessibility::BoardAccessibility(QWidget* client, const BoardSquares& squares, const Form1Controls& controls,
                                       const KeyboardPlay& keyboard)
    : QObject(client), client_(client), squares_(squares), controls_(controls), keyboard_(keyboard) {
  // The static local makes the factory install happen once per process, however many
  // BoardAccessibility objects are built.
  static const bool installed = [] {
    QAccessible::installFactory(PictureFactory);
    return true;
  }();
  (void)installed;

  // told_ is seeded after SquareShown has scheduled a flush. The first CollectMoves therefore sees
  // no change and announces nothing for the starting board.
  for (int id = 1; id <= 72; ++id) {
    const auto square = static_cast<Square>(id);
    SquareShown(square);
    told_[id] = squares_.PictureOf(square);
    connect(squares_.Control(square), &ImageControl::PictureSet, this, [this, square] { SquareShown(square); });
  }
  squares_.Control(Square::BackGround)->setAccessibleName(QStringLiteral("Board"));
  controls_.bar->setAccessibleName(QStringLiteral("Side bar"));
  if (auto* dragged = client_->findChild<QWidget*>(QStringLiteral("DragImage"))) {
    dragged->setAccessibleName(QStringLiteral("Dragged piece"));
  }
  for (int p = 0; p < kPlayers; ++p) {
    DieShown(p);
    connect(controls_.Dice[p], &ImageControl::PictureSet, this, [this, p] { DieShown(p); });
    controls_.Markers[p]->setAccessibleName(QStringLiteral("%1's turn").arg(Colour(p)));
  }
  // Labels are numbered from 1; LabelShown maps each to its colour.
  for (int label = 1; label <= 8; ++label) LabelShown(label);

  const QString autoRoll = WithoutMnemonic(QString::fromLatin1(kAutoRollCaption));
  controls_.AutoRoll->setAccessibleName(autoRoll);
  controls_.AutoRoll->setAccessibleDescription(QStringLiteral("Every roll starts by itself"));
  controls_.Label9->setAccessibleName(autoRoll);
  controls_.SpeedButton1->setAccessibleName(WithoutMnemonic(QString::fromLatin1(kRollButtonCaption)));
  controls_.SpeedButton1->setAccessibleDescription(QStringLiteral("Rolls the die for the colour on turn (Alt+R)"));

  // Never drawn and never under the mouse: it exists to be shown to the
  // accessibility bus.
  auto* news = new ImageControl(client_, false, false);
  news->setObjectName(kNewsName);
  news->setAttribute(Qt::WA_TransparentForMouseEvents);
  news->setFocusPolicy(Qt::NoFocus);
  news->setGeometry(0, 0, 1, 1);
  // Lowered, hidden and one pixel large, so it never covers or takes input from the board;
  // FlushNews shows it only briefly.
  news->lower();
  news->hide();
  news_ = news;

  connect(&keyboard_, &KeyboardPlay::Changed, this, &BoardAccessibility::KeyboardChanged);
}

void BoardAccessibility::SquareShown(Square square) {
  if (!IsBoardSquare(square)) return;
  QWidget* control = squares_.Control(square);
  const QString name = SquareAccessibleName(square, squares_.PictureOf(square));
  if (control->accessibleName() != name) control->setAccessibleName(name);
  Schedule();
}

void BoardAccessibility::DieShown(int player) {
  // Every frame of a roll is a change, also one that repeats the face before.
  ImageControl* die = controls_.Dice[player];
  // No comparison with the old name here, unlike squares, so every frame sets the name again.
  die->setAccessibleName(DieAccessibleName(player, die->What()));
}

void BoardAccessibility::RollSettled(int player, int face) {
  Tell(QStringLiteral("%1 rolled %2.").arg(Who(player)).arg(face));
}

void BoardAccessibility::TurnMarkerShown(int player, bool visible) {
  // The rules show the marker once each time the turn passes.
  if (!visible) return;
  squares_.Control(Square::BackGround)->setAccessibleDescription(QStringLiteral("%1's turn").arg(Colour(player)));
  Tell(QStringLiteral("%1's turn.").arg(Colour(player)));
}

void BoardAccessibility::LabelShown(int label) {
  TextLabel* control = controls_.Labels[label - 1];
  // Labels map to colours by (label - 1) % kPlayers, so label 1 and label 1 + kPlayers describe
  // the same colour; a bold font marks the one on turn.
  const int player = (label - 1) % kPlayers;
  QString description = QStringLiteral("%1 player").arg(Colour(player));
  if (control->font().bold()) description += QStringLiteral(", on turn");
  if (control->accessibleDescription() != description) control->setAccessibleDescription(description);
}

void BoardAccessibility::NewGame() {
  newGame_ = true;
  Schedule();
}

QString BoardAccessibility::Who(int colour) const {
  const QString name = playerName_ ? playerName_(colour) : QString();
  if (name.isEmpty()) return Colour(colour);
  return QStringLiteral("%1 (%2)").arg(Colour(colour), name);
}

void BoardAccessibility::Tell(const QString& sentence) {
  // A move is told from the pictures, before whatever follows it.
  CollectMoves();
  pending_ << sentence;
  Schedule();
}

void BoardAccessibility::Schedule() {
  // scheduled_ coalesces requests: the zero-delay single shot runs after the current events, so
  // many picture changes and sentences in one pass become one announcement.
  if (scheduled_) return;
  scheduled_ = true;
  QTimer::singleShot(0, this, &BoardAccessibility::FlushNews);
}

void BoardAccessibility::CollectMoves() {
  std::vector<Square> changed;
  for (int id = 1; id <= 72; ++id) {
    const auto square = static_cast<Square>(id);
    if (squares_.PictureOf(square) != told_[id]) changed.push_back(square);
  }
  // told_ is brought up to date before phrasing, so the comparison with the previous board uses
  // this copy.
  const auto before = told_;
  for (Square square : changed) told_[SquareId(square)] = squares_.PictureOf(square);
  // More than six changed squares, or a pending NewGame, is read as a fresh board and told as one
  // sentence instead of moves.
  if (newGame_ || changed.size() > 6) {
    // A new board, not a move.
    if (!changed.empty() || newGame_) pending_ << QStringLiteral("New game.");
    newGame_ = false;
    return;
  }
  QStringList returns;
  // Example: a red piece goes from Track 5 to Track 9 where a blue piece stood, and the blue piece
  // goes to its yard. Track 5 now shows no piece and is skipped. For Track 9 the source is the
  // square that held red before and not now, giving "Red moves from Track 5 to Track 9 and hits a
  // blue piece." The yard square adds a "back to" sentence after all moves.
  for (Square to : changed) {
    const int colour = PieceColour(squares_.PictureOf(to));
    if (colour < 0) continue;
    if (IsYardSquare(to)) {
      returns << QStringLiteral("%1 piece back to %2.").arg(Colour(colour), PlaceOf(to));
      continue;
    }
    QString sentence = QStringLiteral("%1 moves").arg(Who(colour));
    for (Square from : changed) {
      if (PieceColour(before[SquareId(from)]) == colour && PieceColour(squares_.PictureOf(from)) != colour) {
        sentence += QStringLiteral(" from %1").arg(PlaceOf(from));
      }
    }
    sentence += QStringLiteral(" to %1").arg(PlaceOf(to));
    const int hit = PieceColour(before[SquareId(to)]);
    if (hit >= 0) sentence += QStringLiteral(" and hits a %1 piece").arg(Colour(hit).toLower());
    pending_ << sentence + QLatin1Char('.');
  }
  pending_ << returns;
}

void BoardAccessibility::FlushNews() {
  // Cleared first, so a Tell made by a receiver of Told schedules a fresh flush instead of being
  // lost.
  scheduled_ = false;
  CollectMoves();
  // Nothing pending means the notification is not re-shown and Told is not emitted.
  if (pending_.isEmpty()) return;
  lastNews_ = pending_.join(QLatin1Char(' '));
  pending_.clear();
  news_->setAccessibleName(lastNews_);
  // Showing a notification is what makes a screen reader speak it, wherever
  // the focus is.
  news_->hide();
  news_->show();
  emit Told(lastNews_);
}

void BoardAccessibility::KeyboardChanged() {
  const Square current = keyboard_.Current();
  // The description moves with the mark: the square left behind loses it so only one square
  // describes the keyboard state.
  if (described_ != Square::None && described_ != current) {
    squares_.Control(described_)->setAccessibleDescription(QString());
  }
  described_ = current;
  // When no piece is lifted, description stays empty, which clears any earlier text on the current
  // square too.
  if (current == Square::None) return;
  QString description;
  if (keyboard_.Lifting()) {
    const Square lifted = keyboard_.Lifted();
    const int colour = PieceColour(squares_.PictureOf(lifted));
    description = QStringLiteral("Holding the %1 from %2: ")
                      .arg(colour < 0 ? QStringLiteral("piece") : Colour(colour).toLower() + QStringLiteral(" piece"),
                           PlaceOf(lifted));
    // The cursor shape from the keyboard layer picks the wording: move, stay put, or no drop.
    // DropIgnored refines the move case when the square already holds a piece.
    switch (keyboard_.Feedback()) {
      case Qt::DragMoveCursor:
        // The mark shows the move as the mouse's cursor would; the words
        // tell what the drop will really do.
        if (keyboard_.DropIgnored()) {
          const int standing = PieceColour(squares_.PictureOf(current));
          description += standing < 0 ? tr("a piece of its colour already stands here, a drop does nothing")
                                      : tr("a %1 piece already stands here, a drop does nothing")
                                            .arg(Colour(standing).toLower());
        } else {
          description += QStringLiteral("drop here to move");
        }
        break;
      case Qt::DragCopyCursor: description += QStringLiteral("it stays where it is"); break;
      default: description += QStringLiteral("no drop here"); break;
    }
  }
  QWidget* control = squares_.Control(current);
  if (control->accessibleDescription() != description) control->setAccessibleDescription(description);
}

}  // namespace brisko::ui
