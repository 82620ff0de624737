// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tgamechoose.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>

#include "application_end.h"
#include "dialog_host.h"
#include "game.h"
#include "message_box.h"
#include "transparent_picture.h"

namespace {

// Row r of the dialog belongs to player index r: Red, Blue, Green, Yellow.
struct SeatRow {
  const char* ball;
  int ballTop;
  int checkTop;
  int editTop;
  bool checked;
};

// The turn markers' pictures, as the program compiles them in.
constexpr SeatRow kRows[4] = {
    {":/embedded/red.png", 51, 51, 49, true},
    {":/embedded/blue.png", 74, 74, 72, true},
    {":/embedded/green.png", 97, 97, 95, false},
    {":/embedded/yellow.png", 120, 120, 118, false},
};

constexpr int kHumanItem = 0;
// After the two seats every game has known: the computer that searches ahead.
constexpr int kStrongItem = 2;

}  // namespace

TGameChoose::TGameChoose(DialogHost& host, QWidget* parent)
    : FixedDialog(parent != nullptr ? parent : host.MainWidget(), QStringLiteral("Game Choose..."), QSize(378, 211),
                  Placement::DesktopCentre, /*staysOnTop=*/false),
      host_(host) {
  setObjectName(QStringLiteral("GameChoose"));

  Label1 = AddLabel("Label1",
                    QStringLiteral("Choose Number of players, Name for them and Type of player:"),
                    QRect(31, 19, 303, 13));

  for (int r = 0; r < 4; ++r) {
    auto* image = new QLabel(this);
    image->setObjectName(QStringLiteral("Image%1").arg(r + 1));
    image->setGeometry(40, kRows[r].ballTop, 17, 17);
    image->setPixmap(TransparentPicture(QLatin1String(kRows[r].ball), QSize(17, 17)));
    Images[r] = image;
  }
  for (int r = 0; r < 4; ++r) {
    auto* box = new QCheckBox(QStringLiteral("Player %1").arg(r + 1), this);
    box->setObjectName(QStringLiteral("CheckBox%1").arg(r + 1));
    box->setGeometry(72, kRows[r].checkTop, 65, 17);
    box->setChecked(kRows[r].checked);
    CheckBoxes[r] = box;
  }
  for (int r = 0; r < 4; ++r) {
    auto* edit = new QLineEdit(QStringLiteral("Player %1").arg(r + 1), this);
    edit->setObjectName(QStringLiteral("Edit%1").arg(r + 1));
    edit->setGeometry(160, kRows[r].editTop, 81, 21);
    Edits[r] = edit;
  }
  for (int r = 0; r < 4; ++r) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QStringLiteral("ComboBox%1").arg(r + 1));
    combo->setEditable(false);
    combo->setGeometry(247, kRows[r].editTop, 82, 21);
    ComboBoxes[r] = combo;
  }
  Button1 = AddButton("Button1", QStringLiteral("&OK"), QRect(72, 163, 75, 25));
  Button3 = AddButton("Button3", QStringLiteral("&Cancel"), QRect(153, 163, 75, 25));
  Button2 = AddButton("Button2", QStringLiteral("E&xit"), QRect(234, 163, 75, 25));

  // Down the check boxes, the names and the seat boxes, then OK, Exit and
  // Cancel: Exit comes before Cancel although Cancel stands between them.
  QWidget* order[] = {CheckBoxes[0], CheckBoxes[1], CheckBoxes[2], CheckBoxes[3],
                      Edits[0],      Edits[1],      Edits[2],      Edits[3],
                      ComboBoxes[0], ComboBoxes[1], ComboBoxes[2], ComboBoxes[3],
                      Button1,       Button2,       Button3};
  for (std::size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });

  FormCreate();
}

void TGameChoose::ShowModal() { ExecOnce(); }

void TGameChoose::FormCreate() {
  for (int r = 0; r < 4; ++r) {
    ComboBoxes[r]->addItem(QStringLiteral("Human"));
    ComboBoxes[r]->addItem(QStringLiteral("CPU"));
    ComboBoxes[r]->addItem(QCoreApplication::translate("TGameChoose", "Strong CPU"));
    ComboBoxes[r]->setCurrentIndex(r == 0 ? kHumanItem : 1);
  }
}

void TGameChoose::Button1Click() {
  brisko::Game& game = host_.GameState();
  for (int i = 0; i < 4; ++i) game.PlayerNames[i] = Edits[i]->text().toStdString();
  for (int i = 0; i < 4; ++i) game.IsActive[i] = CheckBoxes[i]->isChecked();

  // Names and flags are stored before the check, so a refused OK still
  // changes them for a game running behind the dialog; seat types, the music
  // and the board change only with a valid choice.
  if (std::count(game.IsActive.begin(), game.IsActive.end(), true) < 2) {
    ShowPlainMessage(this, QStringLiteral("You Should choose atleast 2 players for this game."));
    return;
  }

  for (int i = 0; i < 4; ++i) {
    game.IsHuman[i] = ComboBoxes[i]->currentIndex() == kHumanItem;
    game.IsStrong[i] = ComboBoxes[i]->currentIndex() == kStrongItem;
  }
  Accepted = true;
  if (game.MusicOn) host_.PlayMusic();
  host_.StartGame();
  close();
}

void TGameChoose::Button3Click() {
  if (!Accepted) {
    // Nothing to roll for until a game is started; StartGame enables them.
    host_.DisableRollControls();
    Accepted = true;
  }
  close();
}

void TGameChoose::Button2Click() {
  Accepted = false;
  close();
}

void TGameChoose::FormClose() {
  if (!Accepted) TerminateApplication();
}

void TGameChoose::closeEvent(QCloseEvent* event) {
  FormClose();
  FixedDialog::closeEvent(event);
}
