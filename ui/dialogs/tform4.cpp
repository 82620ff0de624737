// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform4.h"

#include <QCheckBox>
#include <QPushButton>

#include "dialog_host.h"
#include "game.h"

TForm4::TForm4(DialogHost& host, QWidget* parent)
    : FixedDialog(parent != nullptr ? parent : host.MainWidget(), QStringLiteral("Options..."), QSize(237, 66),
                  Placement::DesktopCentre, /*staysOnTop=*/true),
      host_(host) {
  setObjectName(QStringLiteral("Form4"));

  CheckBox1 = new QCheckBox(QStringLiteral("Music"), this);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->setGeometry(8, 8, 57, 17);
  CheckBox2 = new QCheckBox(QStringLiteral("Sound"), this);
  CheckBox2->setObjectName(QStringLiteral("CheckBox2"));
  CheckBox2->setGeometry(8, 32, 57, 17);
  // Only a starting state: ShowModal copies both switches from the game into the boxes before each
  // showing.
  CheckBox2->setChecked(true);
  Button1 = AddButton("Button1", QStringLiteral("&OK"), QRect(93, 16, 49, 25));
  Button2 = AddButton("Button2", QStringLiteral("&Cancel"), QRect(158, 16, 49, 25));

  // Tab order follows the layout: Music, Sound, OK, Cancel.
  setTabOrder(CheckBox1, CheckBox2);
  setTabOrder(CheckBox2, Button1);
  setTabOrder(Button1, Button2);

  connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void TForm4::ShowModal() {
  // A second request while the dialog is open returns at once, so the user's ticks are not reset
  // under them.
  if (isVisible()) return;
  const brisko::Game& game = host_.GameState();
  CheckBox1->setChecked(game.MusicOn);
  CheckBox2->setChecked(game.SoundOn);
  ExecOnce();
}

void TForm4::Button1Click() {
  brisko::Game& game = host_.GameState();
  // The game's switches change only here, on OK.
  game.MusicOn = CheckBox1->isChecked();
  game.SoundOn = CheckBox2->isChecked();
  // On every OK, changed or not: a piece that has played to its end starts
  // again, one that is playing goes on.
  if (CheckBox1->isChecked()) {
    host_.PlayMusic();
  } else {
    host_.StopMusic();
  }
  close();
}

// Cancel leaves the game and music alone; the ticks it leaves behind are replaced by the next
// ShowModal.
void TForm4::Button2Click() { close(); }
