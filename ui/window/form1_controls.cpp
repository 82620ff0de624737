// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "form1_controls.h"

#include <QCheckBox>
#include <QPalette>
#include <QToolButton>

#include "app_font.h"
#include "board/board_squares.h"
#include "form1_layout.h"
#include "pictures/asset_pictures.h"
#include "pictures/image_control.h"
#include "text_label.h"

namespace brisko::ui {
namespace {

const QColor kOlive(128, 128, 0);
const QColor kGray(128, 128, 128);

// Skips as many characters as the prefix holds and reads the rest as a number, so "Dice2" with
// "Dice" gives 2. A name without digits there gives 0.
int IndexIn(const char* name, const char* prefix) {
  return QString::fromLatin1(name).mid(static_cast<int>(qstrlen(prefix))).toInt();
}

// A name that matches none of the colour names, in any case, falls back to player 0.
int MarkerPlayer(const char* name) {
  for (int p = 0; p < kPlayers; ++p) {
    if (QString::fromLatin1(name).compare(kColourNames[p], Qt::CaseInsensitive) == 0) return p;
  }
  return 0;
}

// The colour is set as the palette's WindowText, so the caption is drawn in it. Only the position
// comes from the entry; the label's size is left to TextLabel.
TextLabel* MakeLabel(QWidget* client, const ControlSpec& entry, const QFont& font, const QColor& colour,
                     const QString& caption, bool mnemonic) {
  auto* label = new TextLabel(client, mnemonic);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  label->move(entry.left, entry.top);
  label->SetCaption(caption);
  return label;
}

}  // namespace

// Makes every entry of kForm1Controls a child of client, in the table's order. Each new child is
// stacked above its earlier siblings, so that order decides which controls cover which. The
// controls the window needs later come back in Form1Controls, and the board and every square are
// also registered with squares.
Form1Controls CreateForm1Controls(QWidget* client, BoardSquares& squares) {
  Form1Controls c;
  const QFont nameFont = TahomaFont(10);
  const QFont formFont = TahomaFont(8);

  for (const ControlSpec& entry : kForm1Controls) {
    QWidget* widget = nullptr;
    switch (entry.kind) {
      case ControlKind::BarPicture:
      case ControlKind::BoardPicture: {
        auto* picture = new ImageControl(client, true, false);
        picture->setGeometry(entry.left, entry.top, entry.width, entry.height);
        const bool board = entry.kind == ControlKind::BoardPicture;
        // With auto-size on, SetPicture after setGeometry replaces the entry's width and height
        // with the picture's size; only the position stays.
        picture->SetPicture(board ? embedded::Board() : embedded::Bar());
        (board ? c.BackGround : c.bar) = picture;
        if (board) squares.Add(Square::BackGround, picture);
        widget = picture;
        break;
      }
      case ControlKind::YardSquare:
      case ControlKind::PathSquare: {
        auto* square = new ImageControl(client, true, true);
        square->setGeometry(entry.left, entry.top, entry.width, entry.height);
        // Only path squares start with the blank picture, tagged Picture::Blank so that What()
        // reports it. Yard squares stay empty until a picture is set.
        if (entry.kind == ControlKind::PathSquare) {
          square->SetPicture(embedded::BlankSquare(), static_cast<int>(Picture::Blank));
        }
        squares.Add(SquareFromName(entry.name), square);
        widget = square;
        break;
      }
      case ControlKind::Die: {
        auto* die = new ImageControl(client, true, false);
        die->setGeometry(entry.left, entry.top, entry.width, entry.height);
        // Tagging with kDieFace keeps What() in step with the one pip the embedded die shows.
        die->SetPicture(embedded::Die(), embedded::kDieFace);
        // Dice names count from 1, so "Dice1" fills Dice[0].
        c.Dice[IndexIn(entry.name, "Dice") - 1] = die;
        widget = die;
        break;
      }
      case ControlKind::NameLabel:
      case ControlKind::BoardLabel: {
        // Label numbers also count from 1, and number - 1 indexes the captions, the rooms and
        // Labels alike.
        const int number = IndexIn(entry.name, "Label");
        const bool side = entry.kind == ControlKind::NameLabel;
        // Name labels are black in the 10-point font, board labels olive in the 8-point one;
        // neither treats & as a mnemonic.
        TextLabel* label = MakeLabel(client, entry, side ? nameFont : formFont, side ? QColor(Qt::black) : kOlive,
                                     kLabelCaptions[number - 1], false);
        label->SetRoom(kNameLabelRoom[number - 1]);
        widget = c.Labels[number - 1] = label;
        break;
      }
      case ControlKind::TurnMarker: {
        const int player = MarkerPlayer(entry.name);
        auto* marker = new ImageControl(client, true, true);
        marker->setGeometry(entry.left, entry.top, entry.width, entry.height);
        marker->SetPicture(embedded::TurnMarker(player));
        c.Markers[player] = marker;
        widget = marker;
        break;
      }
      case ControlKind::RollButton: {
        auto* button = new QToolButton(client);
        button->setAutoRaise(true);
        // A speed button never takes the focus; the check box is the one
        // control that does.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFont(formFont);
        button->setText(kRollButtonCaption);
        button->setGeometry(entry.left, entry.top, entry.width, entry.height);
        c.SpeedButton1 = button;
        widget = button;
        break;
      }
      case ControlKind::CaptionLabel:
        // This is the one label that takes the client's own text colour and a mnemonic, presumably
        // for the auto-roll box.
        widget = c.Label9 = MakeLabel(client, entry, formFont, client->palette().color(QPalette::WindowText),
                                      kAutoRollCaption, true);
        break;
      case ControlKind::AutoRollBox: {
        auto* box = new QCheckBox(client);
        box->setGeometry(entry.left, entry.top, entry.width, entry.height);
        QPalette palette = box->palette();
        palette.setColor(QPalette::Window, kGray);
        box->setPalette(palette);
        // The grey Window colour shows only because the box fills its own background.
        box->setAutoFillBackground(true);
        c.AutoRoll = box;
        widget = box;
        break;
      }
    }
    // Every case sets widget, so each control gets its table name and is shown; a child created
    // under an already visible parent stays hidden until shown.
    widget->setObjectName(entry.name);
    widget->show();
  }
  return c;
}

}  // namespace brisko::ui
