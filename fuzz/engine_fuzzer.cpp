// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Plays the rules through arbitrary sequences of what a user and the window's
// timers can do, decoded from the input, and stops at the first event after
// which the board is inconsistent, or at a drag-over or refused drop that
// changed the board.
//
// The input is read from both ends: events from the front, the die's draws
// from the back (once those run out, a generator seeded from the input takes
// over), so every run is reproducible from its input alone. Events follow the
// window's gates: a disabled button takes no click, a drag starts only on a
// draggable square, and a message box or the new-game dialog ends a drag. While
// a box or the dialog is open the die timer keeps ticking, as it does in the
// program.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "game.h"
#include "headless_window.h"
#include "invariants.h"
#include "random_source.h"

namespace brisko::fuzz {
namespace {

// Bounds that keep every input quick: events decoded, die ticks run and how
// deep boxes opened from inside boxes may tick.
constexpr int kMaxEvents = 4000;
constexpr int kMaxTicks = 30000;
constexpr int kMaxModalDepth = 2;
constexpr int kDialogAttempts = 4;

constexpr const char* kNames[] = {"Ann", "", "<b>Bob</b>", "Cy Yellow-Green"};

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), front_(0), back_(size) {}

  bool Exhausted() const { return front_ >= back_; }
  std::uint8_t Byte() { return front_ < back_ ? data_[front_++] : 0; }
  bool Draw(std::uint8_t& value) {
    if (front_ >= back_) return false;
    value = data_[--back_];
    return true;
  }

 private:
  const std::uint8_t* data_;
  std::size_t front_;
  std::size_t back_;
};

class InputRandom : public RandomSource {
 public:
  InputRandom(Input& input, std::uint64_t seed) : input_(input), fallback_(seed) {}
  int Next() override {
    std::uint8_t value = 0;
    return input_.Draw(value) ? value : fallback_.Next();
  }

 private:
  Input& input_;
  FastRandom fallback_;
};

// What a refused drag must leave as it was.
struct Board {
  std::array<PathRow, kPlayers> cells;
  std::array<int, kPlayers * kYardSize> yards;
  std::array<Picture, kSquareCount> pictures;
  std::array<bool, kSquareCount> draggable;
  bool awaitingRoll;
  bool extraTurn;
  int currentPlayer;
  int dieValue;
  bool operator==(const Board&) const = default;
};

class Driver;

class FuzzWindow : public HeadlessWindow {
 public:
  explicit FuzzWindow(Driver& driver) : driver_(driver) {}
  void ShowMessage(const std::string& text) override;
  void ShowNewGameDialog() override;

 private:
  Driver& driver_;
};

class Driver {
 public:
  Driver(const std::uint8_t* data, std::size_t size)
      : input_(data, size),
        window_(*this),
        game_(window_, std::make_unique<InputRandom>(input_, size * 0x9E3779B97F4A7C15ULL + data[0])) {
    window_.Attach(&game_);
  }

  void Run() {
    // Half a second after start the program opens the new-game dialog.
    NewGameDialog();
    for (int event = 0; event < kMaxEvents && !ended_ && !input_.Exhausted(); ++event) Step();
  }

  // A box that waits for OK: it takes the mouse, and the die may tick meanwhile.
  void MessageBox() {
    CancelDrag();
    TicksWhileModal();
  }

  void NewGameDialog() {
    CancelDrag();
    // A dialog that is showing cannot be opened again.
    if (dialogOpen_ || ended_) return;
    dialogOpen_ = true;
    for (int attempt = 0; attempt < kDialogAttempts; ++attempt) {
      TicksWhileModal();
      switch (input_.Byte() % 4) {
        case 0: {  // OK
          const std::uint8_t seats = input_.Byte();
          const std::uint8_t names = input_.Byte();
          int active = 0;
          for (int c = 0; c < kPlayers; ++c) {
            game_.PlayerNames[c] = kNames[names >> (2 * c) & 3];
            game_.IsActive[c] = (seats >> c & 1) != 0;
            active += game_.IsActive[c];
          }
          // Names and colours are stored before the check, even when refused.
          if (active < 2) {
            MessageBox();
            continue;
          }
          for (int c = 0; c < kPlayers; ++c) game_.IsHuman[c] = (seats >> (4 + c) & 1) != 0;
          accepted_ = true;
          started_ = true;
          playing_ = game_.IsActive;
          game_.StartGame();
          Check("a new game");
          dialogOpen_ = false;
          return;
        }
        case 1:  // Cancel: before any game, the roll controls go off
          if (!accepted_) {
            window_.SetRollButtonEnabled(false);
            window_.SetAutoRollEnabled(false);
            accepted_ = true;
          }
          dialogOpen_ = false;
          return;
        case 2:  // the close box: ends the program unless a game was chosen
          if (!accepted_) ended_ = true;
          dialogOpen_ = false;
          return;
        default:  // Exit
          ended_ = true;
          dialogOpen_ = false;
          return;
      }
    }
    dialogOpen_ = false;  // given up: taken as Cancel after a game was chosen
    if (!accepted_) ended_ = true;
  }

 private:
  void Step() {
    const std::uint8_t op = input_.Byte();
    switch (op % 16) {
      case 0:
        if (window_.RollButtonEnabled()) game_.SpeedButton1Click();
        return Check("a roll click");
      case 1: return Tick();
      case 2: return BeginDrag(SquareFrom(input_.Byte()));
      case 3: return DragOver(SquareFrom(input_.Byte()));
      case 4: return Drop(SquareFrom(input_.Byte()));
      case 5: return CancelDrag();
      case 6:
        if (window_.AutoRollEnabled()) window_.SetAutoRollChecked(!window_.IsAutoRollChecked());
        return Check("a click on the automatic-rolling box");
      case 7:
        if (window_.AutoRollEnabled()) game_.Label9Click();
        return Check("a click on its caption");
      case 8:
        NewGameDialog();
        return Check("the new-game dialog");
      case 9: {
        const std::uint8_t switches = input_.Byte();
        game_.MusicOn = (switches & 1) != 0;
        game_.SoundOn = (switches & 2) != 0;
        return;
      }
      case 10: return PersonMove(input_.Byte());
      default: return TickBurst(input_.Byte());
    }
  }

  static Square SquareFrom(std::uint8_t byte) { return static_cast<Square>(byte % kSquareCount); }

  void Tick() {
    if (!window_.DieTimerEnabled() || ticks_ >= kMaxTicks) return;
    ++ticks_;
    game_.Timer1Timer();
    Check("a die tick");
  }

  void TickBurst(std::uint8_t byte) {
    for (int n = 0; n < (byte + 1) * 4 && window_.DieTimerEnabled() && !ended_; ++n) Tick();
  }

  void TicksWhileModal() {
    if (depth_ >= kMaxModalDepth) return;
    ++depth_;
    const int ticks = input_.Byte() % 8;
    for (int n = 0; n < ticks && !ended_; ++n) Tick();
    --depth_;
  }

  // A press on a square: the drag starts only where a piece can be picked up,
  // and the rules are asked at once about the square under the pointer.
  void BeginDrag(Square square) {
    if (dragging_ != Square::None || !IsBoardSquare(square) || !window_.IsDraggable(square)) return;
    dragging_ = square;
    DragOver(square);
  }

  void DragOver(Square sender) {
    if (dragging_ == Square::None) return;
    const Board before = Snapshot();
    game_.DragOver(sender, dragging_);
    if (!(Snapshot() == before)) Fail("a drag over " + Named(sender), "the drag-over rule changed the board");
    Check("a drag over");
  }

  void Drop(Square sender) {
    if (dragging_ == Square::None) return;
    const Square source = dragging_;
    dragging_ = Square::None;
    const Board before = Snapshot();
    const bool handled = game_.DragDrop(sender, source);
    if (!handled && !(Snapshot() == before)) {
      Fail("a drop of " + Named(source) + " on " + Named(sender), "a refused drop changed the board");
    }
    Check("a drop");
  }

  void CancelDrag() { dragging_ = Square::None; }

  // A move as a person would make it: one of the drops the rules accept for
  // the colour on turn, picked by the input.
  void PersonMove(std::uint8_t pick) {
    if (dragging_ != Square::None) return;
    const int own = game_.CurrentPlayer + 1;
    std::vector<std::pair<Square, Square>> moves;
    for (int s = 1; s <= 72; ++s) {
      const auto source = static_cast<Square>(s);
      if (!window_.IsDraggable(source) || game_.SquareOwner(source) != own) continue;
      for (int t = 1; t <= 56; ++t) {
        const auto target = static_cast<Square>(t);
        if (target != source && game_.SquareOwner(target) != own && game_.DragOver(target, source)) {
          moves.emplace_back(source, target);
        }
      }
    }
    if (moves.empty()) return;
    const auto [source, target] = moves[pick % moves.size()];
    BeginDrag(source);
    Drop(target);
  }

  Board Snapshot() const {
    Board board{game_.PathCells, game_.YardSlots, {}, {}, game_.AwaitingRoll, game_.ExtraTurn,
                game_.CurrentPlayer, game_.DieValue};
    for (int id = 0; id < kSquareCount; ++id) {
      board.pictures[id] = window_.SquarePicture(static_cast<Square>(id));
      board.draggable[id] = window_.IsDraggable(static_cast<Square>(id));
    }
    return board;
  }

  // Before the first game the board is the window's start-up picture, not a
  // position, so there is nothing to check yet.
  void Check(const std::string& after) {
    if (!started_) return;
    const std::string fault = FindInvariantViolation(game_, window_, playing_);
    if (!fault.empty()) Fail(after, fault);
  }

  static std::string Named(Square square) {
    const std::string name = SquareName(square);
    return name.empty() ? "a control that is no square" : name;
  }

  [[noreturn]] void Fail(const std::string& after, const std::string& fault) const {
    std::fprintf(stderr, "board fault after %s (tick %d): %s\n", after.c_str(), ticks_, fault.c_str());
    std::abort();
  }

  Input input_;
  FuzzWindow window_;
  Game game_;
  std::array<bool, kPlayers> playing_{};
  Square dragging_ = Square::None;
  bool started_ = false;
  bool accepted_ = false;
  bool dialogOpen_ = false;
  bool ended_ = false;
  int depth_ = 0;
  int ticks_ = 0;
};

void FuzzWindow::ShowMessage(const std::string&) { driver_.MessageBox(); }
void FuzzWindow::ShowNewGameDialog() { driver_.NewGameDialog(); }

}  // namespace
}  // namespace brisko::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  brisko::fuzz::Driver driver(data, size);
  driver.Run();
  return 0;
}
