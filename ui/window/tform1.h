// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The main window: the board at the left, the side bar at the right, the menu
// above. It owns the game and is the rules' window onto the screen, the
// speakers and the dialogs.
#pragma once

#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "board/board_squares.h"
#include "board/cursor_overrides.h"
#include "dialogs/dialog_host.h"
#include "form1_controls.h"
#include "pictures/asset_pictures.h"
#include "window.h"

class QTimer;

namespace brisko {
class Game;
}

class TGameChoose;
class TAbout;
class TForm4;

namespace brisko::ui {

class AudioDevice;
class BoardAccessibility;
class DragController;
class KeyboardPlay;
class MediaPlayer;
class NetworkDialog;
class NetworkBanner;
class NetworkPlay;
class SwitchRandom;

class TForm1 : public QMainWindow, public brisko::Window, public DialogHost {
  Q_OBJECT

 public:
  // Builds the window in its fixed order: the controls, the four sound
  // players and the start-up timer; then the game state; then the twelve
  // pictures of `imageFolder`. Throws LoadError when a file is missing or
  // broken, or when there is no sound device.
  explicit TForm1(const QString& imageFolder = DefaultImageFolder());
  ~TForm1() override;

  // The dialogs are created after the main window, as the program's other
  // forms, and live as long as it does.
  void AttachDialogs(TGameChoose* gameChoose, TAbout* about, TForm4* form4);

  // brisko::Window
  Picture SquarePicture(Square square) const override;
  void ShowSquarePicture(Square square, Picture picture) override;
  void SetDragMode(Square square, bool automatic) override;
  void SetDragCursor(Square square, DragCursor cursor) override;
  void ShowDieFace(int player, int face) override;
  void SetLabelEmphasis(int label, bool boldUnderlined) override;
  void SetLabelCaption(int label, const std::string& caption) override;
  void SetTurnMarkerVisible(int player, bool visible) override;
  void SetSeatVisible(int player, bool visible) override;
  void SetRollButtonEnabled(bool enabled) override;
  void SetAutoRollEnabled(bool enabled) override;
  bool IsAutoRollChecked() const override;
  void SetAutoRollChecked(bool checked) override;
  void SetDieTimerEnabled(bool enabled) override;
  void SetAppCursor(AppCursor cursor) override;
  void PlaySound(Sound sound) override;
  void ShowMessage(const std::string& text) override;
  void ShowNewGameDialog() override;

  // DialogHost
  brisko::Game& GameState() override { return *game_; }
  void StartGame() override;
  void PlayMusic() override;
  void StopMusic() override;
  void DisableRollControls() override;
  QWidget* MainWidget() override { return this; }

  const AssetPictures& Pictures() const { return pictures_; }
  const BoardSquares& Squares() const { return squares_; }
  const DragController& Drag() const { return *drag_; }
  const KeyboardPlay& Keyboard() const { return *keyboard_; }
  NetworkPlay& Network() const { return *network_; }
  const BoardAccessibility& Accessibility() const { return *accessibility_; }
  MediaPlayer& SoundPlayer(Sound sound) const;
  MediaPlayer& MusicPlayer() const { return *SMusic; }

 public slots:
  void NewGame1Click();
  void Option1Click();
  void Help1Click();
  void About1Click();
  void Exit1Click();
  // Net&work, after the five: host or join a game with friends on other
  // computers.
  void Network1Click();
  void Timer2Timer();

 protected:
  void closeEvent(QCloseEvent* event) override;
  // Notes the first paint of the client area for the timing diagnostics.
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // The "wait" diagnostic line, when the game has come to rest.
  void LogWhenResting();
  // Ends the program with `end`: at once, or for a host whose friends would
  // lose their game with it, once the host has agreed and the friends have
  // been told. False when the host chose to stay.
  bool EndProgram(const std::function<void()>& end);
  // During a network game the window's controls speak to the server, and
  // the messages the rules show wait until the event that raised them has
  // been followed.
  bool Networked() const;
  void RefreshRollButton();
  void ShowDeferred();
  void LoadWindowDefinition();
  void CreateMenu();
  void CreateTimers();
  void OpenSoundPlayers();
  std::unique_ptr<MediaPlayer> NewPlayer(const char* name, const char* fileName, int channel);

  QWidget* client_ = nullptr;
  BoardSquares squares_;
  Form1Controls controls_;
  QTimer* Timer1 = nullptr;
  QTimer* Timer2 = nullptr;
  // The players go before the device they play on.
  std::unique_ptr<AudioDevice> audio_;
  std::unique_ptr<MediaPlayer> SDice;
  std::unique_ptr<MediaPlayer> SHit;
  std::unique_ptr<MediaPlayer> SWin;
  std::unique_ptr<MediaPlayer> SMusic;
  CursorOverrides cursors_;
  std::unique_ptr<brisko::Game> game_;
  AssetPictures pictures_;
  std::unique_ptr<DragController> drag_;
  std::unique_ptr<KeyboardPlay> keyboard_;
  std::unique_ptr<BoardAccessibility> accessibility_;
  SwitchRandom* random_ = nullptr;  // owned by game_
  std::unique_ptr<NetworkPlay> network_;
  NetworkBanner* networkBanner_ = nullptr;
  NetworkDialog* networkDialog_ = nullptr;
  bool rollButtonEnabled_ = true;
  // Boxes and dialogs a network event asked for, shown once it is followed.
  std::vector<std::string> deferredMessages_;
  bool deferredDialog_ = false;
  bool deferredScheduled_ = false;
  // How the program ended before this window asked its host first.
  std::function<void()> previousTerminate_;

  TGameChoose* GameChoose = nullptr;
  TAbout* About = nullptr;
  TForm4* Form4 = nullptr;
};

}  // namespace brisko::ui
