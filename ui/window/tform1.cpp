// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tform1.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLayout>
#include <QMenuBar>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <array>

#include "accessibility/board_accessibility.h"
#include "app_font.h"
#include "board/drag_controller.h"
#include "board/keyboard_play.h"
#include "exit_question.h"
#include "form1_layout.h"
#include "game.h"
#include "game_log.h"
#include "message_boxes.h"
#include "network/network_banner.h"
#include "network/network_dialog.h"
#include "network/network_play.h"
#include "network/switch_random.h"
#include "sound/audio_device.h"
#include "sound/media_player.h"
#include "text_label.h"

#include "dialogs/application_end.h"
#include "dialogs/help_text.h"
#include "dialogs/tabout.h"
#include "dialogs/tform4.h"
#include "dialogs/tgamechoose.h"

namespace brisko::ui {

namespace {
const QColor kOlive(128, 128, 0);
}

TForm1::TForm1(const QString& imageFolder) {
  LoadWindowDefinition();
  // Names, seed, switches, turn fields and the board's tables.
  auto random = std::make_unique<SwitchRandom>();
  random_ = random.get();
  game_ = std::make_unique<brisko::Game>(*this, std::move(random));
  pictures_.Load(imageFolder);
  drag_ = std::make_unique<DragController>(client_, squares_, *game_, cursors_);
  std::array<const QWidget*, kPlayers> markers{};
  std::copy(controls_.Markers.begin(), controls_.Markers.end(), markers.begin());
  keyboard_ = std::make_unique<KeyboardPlay>(client_, squares_, *game_, *drag_, markers);
  keyboard_->JoinFocusChain(controls_.AutoRoll);
  accessibility_ = std::make_unique<BoardAccessibility>(client_, squares_, controls_, *keyboard_);
  connect(drag_.get(), &DragController::Dropped, this, &TForm1::LogWhenResting);
  connect(keyboard_.get(), &KeyboardPlay::Dropped, this, &TForm1::LogWhenResting);
  network_ = std::make_unique<NetworkPlay>(*game_, *this, *random_);
  drag_->SetRoute(network_.get());
  keyboard_->SetRoute(network_.get());
  connect(network_.get(), &NetworkPlay::turnChanged, this, &TForm1::RefreshRollButton);
  connect(network_.get(), &NetworkPlay::finished, this, &TForm1::RefreshRollButton);
  networkBanner_ = new NetworkBanner(client_, squares_.Control(Square::BackGround)->geometry());
  // Into a network game or out of one: the last one's news and roll controls
  // do not hold for the next.
  connect(network_.get(), &NetworkPlay::engagedChanged, this, [this] {
    networkBanner_->Clear();
    RefreshRollButton();
  });
  connect(network_.get(), &NetworkPlay::windowNews, this, [this](const QString& text, bool lasting) {
    networkBanner_->Tell(text, lasting);
    accessibility_->Announce(text);
  });
  connect(network_.get(), &NetworkPlay::countdown, networkBanner_, &NetworkBanner::Update);
  connect(network_.get(), &NetworkPlay::seatBackOffered, networkBanner_, &NetworkBanner::OfferTakeBack);
  connect(networkBanner_, &NetworkBanner::takeBack, network_.get(), &NetworkPlay::TakeSeatBack);
  accessibility_->SetPlayerNames([this](int colour) { return network_->SeatName(colour); });
  // In a network game every step comes as the server's event; a watcher
  // needs the same rest lines as at one computer.
  connect(network_.get(), &NetworkPlay::turnChanged, this, &TForm1::LogWhenResting);
  // Exit in the new-game dialog ends the program too, and asks a host first
  // as the window's Exit does.
  previousTerminate_ = SetTerminateAction([this] {
    EndProgram([this] {
      if (previousTerminate_) {
        previousTerminate_();
      } else {
        QCoreApplication::quit();
      }
    });
  });
}

bool TForm1::Networked() const { return network_ && network_->Active(); }

TForm1::~TForm1() {
  SetTerminateAction(std::move(previousTerminate_));
  // The dialogs go first, while the window they serve is still whole.
  delete networkDialog_;
  network_.reset();
  delete Form4;
  delete About;
  delete GameChoose;
  // The readers of the board go before the squares they watch.
  accessibility_.reset();
  keyboard_.reset();
}

void TForm1::LoadWindowDefinition() {
  setObjectName("Form1");
  setWindowTitle(kWindowCaption);
  setWindowIcon(QIcon(embedded::Icon()));
  setFont(TahomaFont(8));
  setCursor(Qt::PointingHandCursor);

  client_ = new QWidget(this);
  client_->setObjectName("Form1Client");
  client_->setFixedSize(kClientWidth, kClientHeight);
  QPalette palette = client_->palette();
  palette.setColor(QPalette::Window, kOlive);
  client_->setPalette(palette);
  client_->setAutoFillBackground(true);
  setCentralWidget(client_);
  client_->installEventFilter(this);

  controls_ = CreateForm1Controls(client_, squares_);
  connect(controls_.SpeedButton1, &QToolButton::clicked, this, [this] {
    if (Networked()) {
      network_->Roll();
    } else {
      game_->SpeedButton1Click();
    }
  });
  connect(controls_.Label9, &TextLabel::clicked, this, [this] {
    // In a network game the box is this player's own wish, not the rules'.
    if (Networked()) {
      controls_.AutoRoll->toggle();
    } else {
      game_->Label9Click();
    }
  });
  // toggled fires on every change of state, by the user or from code, and
  // never for a set to the state the box already has: the rules rely on it.
  connect(controls_.AutoRoll, &QCheckBox::toggled, this, [this](bool checked) {
    qCInfo(lcGame, "auto-roll %s", checked ? "on" : "off");
    if (Networked()) {
      network_->AutoRollChanged(checked);
    } else {
      game_->AutoRollClick();
    }
  });

  OpenSoundPlayers();
  CreateTimers();
  CreateMenu();

  // A single fixed border: the window is exactly its client area and menu.
  layout()->setSizeConstraint(QLayout::SetFixedSize);
}

std::unique_ptr<MediaPlayer> TForm1::NewPlayer(const char* name, const char* fileName, int channel) {
  auto player = std::make_unique<MediaPlayer>(nullptr, name, fileName, MediaPlayer::KindOf(fileName), channel);
  player->Open();
  return player;
}

void TForm1::OpenSoundPlayers() {
  audio_ = std::make_unique<AudioDevice>();
  SDice = NewPlayer("SDice", "Sound/dice.wav", 0);
  SHit = NewPlayer("SHit", "Sound/hit.WAV", 1);
  SWin = NewPlayer("SWin", "Sound/clap.wav", 2);
  SMusic = NewPlayer("SMusic", "Sound/music.mid", -1);
}

void TForm1::CreateTimers() {
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  Timer1->setInterval(kDieTimerInterval);
  connect(Timer1, &QTimer::timeout, this, [this] {
    // In a network game the die turns here, but the server settles it.
    if (Networked()) {
      network_->AnimationTick();
      return;
    }
    game_->Timer1Timer();
    LogWhenResting();
  });

  Timer2 = new QTimer(this);
  Timer2->setObjectName("Timer2");
  Timer2->setInterval(kStartupTimerInterval);
  connect(Timer2, &QTimer::timeout, this, &TForm1::Timer2Timer);
  Timer2->start();
  qCInfo(lcTiming, "startup-timer t=%lld", static_cast<long long>(MonotonicNs()));
}

void TForm1::CreateMenu() {
  auto* menu = menuBar();
  menu->setObjectName("MainMenu1");
  // The menu bar keeps the desktop's font and arrow, as a menu does.
  menu->setFont(QApplication::font(menu));
  menu->setCursor(Qt::ArrowCursor);
  using Handler = void (TForm1::*)();
  static constexpr Handler kHandlers[] = {&TForm1::NewGame1Click, &TForm1::Option1Click, &TForm1::Help1Click,
                                          &TForm1::About1Click, &TForm1::Exit1Click};
  for (std::size_t i = 0; i < kMainMenuItems.size(); ++i) {
    QAction* action = menu->addAction(kMainMenuItems[i].caption);
    action->setObjectName(kMainMenuItems[i].name);
    connect(action, &QAction::triggered, this, kHandlers[i]);
  }
  QAction* network = menu->addAction(tr("Net&work"));
  network->setObjectName("Network1");
  connect(network, &QAction::triggered, this, &TForm1::Network1Click);
}

void TForm1::AttachDialogs(TGameChoose* gameChoose, TAbout* about, TForm4* form4) {
  GameChoose = gameChoose;
  About = about;
  Form4 = form4;
}

// ---- Squares ---------------------------------------------------------------

Picture TForm1::SquarePicture(Square square) const { return squares_.PictureOf(square); }

void TForm1::ShowSquarePicture(Square square, Picture picture) {
  squares_.Show(square, picture, pictures_.ForSquare(picture));
}

void TForm1::SetDragMode(Square square, bool automatic) { squares_.SetDraggable(square, automatic); }

void TForm1::SetDragCursor(Square square, DragCursor cursor) { squares_.SetDragCursor(square, cursor); }

// ---- Side bar --------------------------------------------------------------

void TForm1::ShowDieFace(int player, int face) {
  controls_.Dice[player]->SetPicture(pictures_.ForDie(face), face);
  // Only the fifth tick shows a face while RollFrames is 5 (a turn passing
  // within it shows the blank die).
  const bool settled = face > 0 && game_->RollFrames == 5;
  if (settled) {
    qCInfo(lcTiming, "roll-result colour=%s face=%d t=%lld", kColourNames[player], face,
           static_cast<long long>(MonotonicNs()));
  }
  if (settled && accessibility_) accessibility_->RollSettled(player, face);
}

void TForm1::SetLabelEmphasis(int label, bool boldUnderlined) {
  controls_.Labels[label - 1]->SetEmphasis(boldUnderlined);
  if (accessibility_) accessibility_->LabelShown(label);
}

void TForm1::SetLabelCaption(int label, const std::string& caption) {
  controls_.Labels[label - 1]->SetCaption(QString::fromStdString(caption));
}

void TForm1::SetTurnMarkerVisible(int player, bool visible) {
  controls_.Markers[player]->setVisible(visible);
  if (accessibility_) accessibility_->TurnMarkerShown(player, visible);
}

void TForm1::SetSeatVisible(int player, bool visible) {
  controls_.Labels[player]->setVisible(visible);
  controls_.Labels[player + 4]->setVisible(visible);
  controls_.Markers[player]->setVisible(visible);
  controls_.Dice[player]->setVisible(visible);
}

// ---- Roll controls ---------------------------------------------------------

void TForm1::SetRollButtonEnabled(bool enabled) {
  rollButtonEnabled_ = enabled;
  RefreshRollButton();
}

void TForm1::RefreshRollButton() {
  // In a network game the button also waits for this player's turn; while
  // the computer plays this player's seat, a press takes it back.
  const bool takeBack = Networked() && network_->SeatTakenOver();
  controls_.SpeedButton1->setEnabled(takeBack || (rollButtonEnabled_ && (!Networked() || network_->MayRoll())));
}

void TForm1::SetAutoRollEnabled(bool enabled) {
  controls_.AutoRoll->setEnabled(enabled);
  controls_.Label9->setEnabled(enabled);
}

bool TForm1::IsAutoRollChecked() const {
  // The rules of a network game's copy never roll by themselves: every roll
  // comes from the server.
  return !Networked() && controls_.AutoRoll->isChecked();
}

void TForm1::SetAutoRollChecked(bool checked) { controls_.AutoRoll->setChecked(checked); }

void TForm1::SetDieTimerEnabled(bool enabled) {
  // Starting a running QTimer would restart its interval.
  if (!enabled) {
    Timer1->stop();
  } else if (!Timer1->isActive()) {
    Timer1->start();
    qCInfo(lcTiming, "roll-start colour=%s t=%lld", kColourNames[game_->CurrentPlayer],
           static_cast<long long>(MonotonicNs()));
    if (lcGame().isInfoEnabled()) qCInfo(lcGame).noquote() << PositionLine(*game_);
  }
}

void TForm1::LogWhenResting() {
  // Only the die's last tick and a drop (in a network game: the server's
  // event) can bring the game to rest.
  if (lcGame().isInfoEnabled() && !Timer1->isActive()) {
    qCInfo(lcGame).noquote() << WaitLine(*game_, IsAutoRollChecked());
  }
}

void TForm1::DisableRollControls() {
  SetRollButtonEnabled(false);
  SetAutoRollEnabled(false);
}

// ---- Cursor, sound, messages -------------------------------------------------

void TForm1::SetAppCursor(AppCursor cursor) {
  cursors_.SetAppCursor(cursor == AppCursor::Busy ? Qt::BusyCursor : Qt::PointingHandCursor);
}

MediaPlayer& TForm1::SoundPlayer(Sound sound) const {
  switch (sound) {
    case Sound::Dice: return *SDice;
    case Sound::Hit: return *SHit;
    case Sound::Win: return *SWin;
  }
  return *SDice;
}

void TForm1::PlaySound(Sound sound) {
  MediaPlayer& player = SoundPlayer(sound);
  if (!lcTiming().isInfoEnabled()) {
    player.Play();
    return;
  }
  // An effect that still plays is not started again; a watcher comparing
  // what it hears with the game needs to know which calls started one, and
  // whether the mixer took it.
  const bool wasPlaying = player.IsPlaying();
  player.Play();
  const char* state = wasPlaying ? "still-playing" : player.IsPlaying() ? "started" : "refused";
  qCInfo(lcTiming, "sound name=%s %s t=%lld", qUtf8Printable(player.objectName()), state,
         static_cast<long long>(MonotonicNs()));
}

void TForm1::PlayMusic() { SMusic->Play(); }

void TForm1::StopMusic() { SMusic->Stop(); }

void TForm1::StartGame() {
  // A new game here ends a network game in the window.
  if (network_) network_->Stop();
  if (networkBanner_) networkBanner_->Clear();
  RefreshRollButton();
  qCInfo(lcGame).noquote() << NewGameLine(*game_);
  if (accessibility_) accessibility_->NewGame();
  game_->StartGame();
}

void TForm1::ShowMessage(const std::string& text) {
  if (drag_) drag_->Cancel();
  if (keyboard_) keyboard_->Cancel();
  if (lcGame().isInfoEnabled()) {
    if (const auto line = WinLine(*game_, *this, text)) qCInfo(lcGame).noquote() << *line;
  }
  if (Networked()) {
    deferredMessages_.push_back(text);
    ShowDeferred();
    return;
  }
  brisko::ui::ShowMessage(QString::fromStdString(text));
}

void TForm1::ShowDeferred() {
  if (deferredScheduled_) return;
  deferredScheduled_ = true;
  QTimer::singleShot(0, this, [this] {
    deferredScheduled_ = false;
    std::vector<std::string> messages;
    messages.swap(deferredMessages_);
    const bool dialog = deferredDialog_;
    deferredDialog_ = false;
    for (const std::string& text : messages) brisko::ui::ShowMessage(QString::fromStdString(text));
    if (dialog && GameChoose != nullptr) GameChoose->ShowModal();
  });
}

void TForm1::ShowNewGameDialog() {
  if (drag_) drag_->Cancel();
  if (keyboard_) keyboard_->Cancel();
  if (Networked()) {
    deferredDialog_ = true;
    ShowDeferred();
    return;
  }
  if (GameChoose != nullptr) GameChoose->ShowModal();
}

// ---- Menu and start-up timer -------------------------------------------------

void TForm1::NewGame1Click() { ShowNewGameDialog(); }

void TForm1::Option1Click() {
  if (Form4 != nullptr) Form4->ShowModal();
}

void TForm1::Help1Click() {
  brisko::ui::ShowMessage(HelpText());
}

void TForm1::About1Click() {
  if (About != nullptr) About->ShowModal();
}

void TForm1::Exit1Click() { close(); }

void TForm1::Network1Click() {
  if (networkDialog_ == nullptr) {
    networkDialog_ = new NetworkDialog(*network_, this);
    connect(networkDialog_, &NetworkDialog::announce, accessibility_.get(), &BoardAccessibility::Announce);
  }
  networkDialog_->show();
  networkDialog_->raise();
  networkDialog_->activateWindow();
}

void TForm1::Timer2Timer() {
  if (GameChoose == nullptr) return;
  Timer2->stop();
  qCInfo(lcTiming, "startup-dialog t=%lld", static_cast<long long>(MonotonicNs()));
  GameChoose->ShowModal();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == client_ && event->type() == QEvent::Paint) {
    client_->removeEventFilter(this);
    qCInfo(lcTiming, "first-paint t=%lld", static_cast<long long>(MonotonicNs()));
  }
  return QMainWindow::eventFilter(watched, event);
}

bool TForm1::EndProgram(const std::function<void()>& end) {
  const QString question = network_ ? network_->ExitQuestion() : QString();
  if (question.isEmpty()) {
    end();
    return true;
  }
  if (!ConfirmExit(this, question)) return false;
  // The friends hear from the server that the game is over, and check its
  // dice, rather than wait for a host that will not come back. The window
  // goes at once, the program a moment later.
  hide();
  network_->Stop(end);
  return true;
}

void TForm1::closeEvent(QCloseEvent* event) {
  if (network_ && !network_->ExitQuestion().isEmpty()) {
    // Not taken as a close: the last window closed would end the program
    // before the friends are told.
    event->ignore();
    EndProgram(&QCoreApplication::quit);
    return;
  }
  event->accept();
  // Also ends the loops of any box or dialog open at this moment, and a roll
  // under way: closing the main window ends the program at once.
  QCoreApplication::quit();
}

}  // namespace brisko::ui
