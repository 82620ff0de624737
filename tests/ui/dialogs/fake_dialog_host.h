// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A main window without a screen for the dialogs: it owns a real game on a
// headless window, records what the dialogs ask of the music player and the
// roll controls, and routes the engine's messages and new-game requests to
// the real message box and dialog, as the main window does.
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "dialog_host.h"
#include "game.h"
#include "tgamechoose.h"
#include "headless_window.h"
#include "message_box.h"

class DialogTestWindow : public brisko::HeadlessWindow {
 public:
  TGameChoose* newGameDialog = nullptr;

  void ShowMessage(const std::string& text) override {
    ShowPlainMessage(nullptr, QString::fromStdString(text));
  }
  void ShowNewGameDialog() override {
    ++newGameRequests;
    if (newGameDialog != nullptr) newGameDialog->ShowModal();
  }
  int newGameRequests = 0;
};

class FakeDialogHost : public DialogHost {
 public:
  FakeDialogHost() { window.Attach(&game); }

  brisko::Game& GameState() override { return game; }
  void PlayMusic() override { calls.push_back("PlayMusic"); }
  void StopMusic() override { calls.push_back("StopMusic"); }
  void DisableRollControls() override {
    calls.push_back("DisableRollControls");
    window.SetRollButtonEnabled(false);
    window.SetAutoRollEnabled(false);
  }
  QWidget* MainWidget() override { return &mainWidget; }

  int Count(const std::string& call) const {
    int n = 0;
    for (const std::string& c : calls) n += c == call ? 1 : 0;
    return n;
  }

  DialogTestWindow window;
  brisko::Game game{window};
  QWidget mainWidget;
  std::vector<std::string> calls;
};
