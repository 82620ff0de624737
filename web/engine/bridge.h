// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The rules engine for the browser: engine/ and net/'s plain C++ part
// compiled to WebAssembly behind a small C interface. A page that plays a
// network game keeps one copy of the game here and feeds it the server's
// events exactly as the desktop's replica (net/replica.cpp) feeds its own,
// through the same code (net/game_follower.h); it never runs a rule of its
// own. The same file compiles natively, so tests can hold the two builds
// against each other.
//
// One game per module. Numbers as on the wire (docs/protocol.md, section 8):
//   colour   0 Red, 1 Blue, 2 Green, 3 Yellow
//   square   1-40 Image1-Image40, 41-56 RedPlace1-YellowPlace4,
//            57-72 Red1-Yellow4; 73 is the board around the squares
//            (BackGround), which only bq_drag_over takes
//   mask     bit c set for colour c (0 to 15)
//   names    the four players' names, Red to Yellow, joined by line feeds;
//            each at most 128 bytes of UTF-8 without control characters
//   frames   a roll's four animation faces as four digits 1-6 ("3514")
// A call that returns int answers 0 (or -1 where noted) for input it
// refuses, and then has changed nothing. A returned string is the module's
// own, valid until the same function is called again.
#pragma once

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#define BQ_EXPORT EMSCRIPTEN_KEEPALIVE
#else
#define BQ_EXPORT
#endif

#ifdef __cplusplus
extern "C" {
#endif

// ---- The server's steps (section 9, "Replicating") -----------------------

// A fresh game and window, as a client has before its first game.
BQ_EXPORT void bq_reset(void);

// input kind "start": the seats, then the game's start, which starts its
// first roll.
BQ_EXPORT int bq_start(int active, int human, int strong, const char* names);

// input kind "roll": a person asked for a roll.
BQ_EXPORT void bq_roll(void);

// news item "rolling": a roll has started and shows these frames first.
BQ_EXPORT int bq_rolling(const char* frames);

// A tick of the page's own die timer (every 80 ms while a roll turns): the
// next frame, never the settling one. 1 when a frame was shown.
BQ_EXPORT int bq_tick(void);

// input kind "settle" with the face (1-6) of its "rolled" news item: the
// frames not yet shown, then the settling tick, which may make the computer
// move and the next roll start (watch "dieTimer" in bq_window, then expect
// a "rolling" item). 0 when no roll turns.
BQ_EXPORT int bq_settle(int face);

// input kind "drop": `to` the square dropped on, `from` the square the drag
// started from. 1 when the drop handler ran, 0 when the rules refused, -1
// for squares that are no board squares.
BQ_EXPORT int bq_drop(int to, int from);

// input kind "control": the colour is played by the computer (to_computer
// 1) or by its person again (0).
BQ_EXPORT int bq_control(int colour, int to_computer);

// A game under way, taken whole from a welcome: its position (the fields of
// the position object; board as its 72 digits), the names, the side bar
// `shown` ("" when the welcome has none, else 16 digits: the four dice 0-6,
// the four turn markers 0/1, the eight labels' emphasis 0/1) and the frames
// of the roll that turns ("" when none does; rollFrames of them already
// shown). Refuses a position that play cannot reach.
BQ_EXPORT int bq_restore(const char* board, int current, int die_value, int awaiting_roll, int extra_turn,
                         int roll_frames, int active, int human, int strong, const char* names,
                         const char* shown, const char* rolling);

// ---- What the game and its window show ----------------------------------

// The position as the wire's position object, in the server's JSON text
// (keys sorted, "strong" only when a seat is strong).
BQ_EXPORT const char* bq_position(void);

// What the window shows, as JSON:
//   "pictures"   72 digits, square by square: 0 nothing, 1 the blank square
//                before any game, 2 empty, 3-6 a Red, Blue, Green, Yellow piece
//   "draggable"  72 digits 0/1: the squares a drag may start from
//   "cursors"    72 digits, each square's drag cursor: 0 drag, 1 multi-drag, 2 hand
//   "dice"       4 faces, 0 blank;  "markers": 4 booleans, the turn markers
//   "emphasis"   8 booleans: labels 1-4 beside the dice, 5-8 beside the yards
//   "seats"      4 booleans, the seats shown;  "captions": the 8 labels' texts
//   "rollButton", "autoRoll"  whether they are enabled;  "autoRollChecked"
//   "dieTimer"   whether the die turns
//   "appCursor"  "default" (never set), "busy" or "hand"
BQ_EXPORT const char* bq_window(void);

// Whether a roll turns: from a "rolling" item (or a restore with frames)
// until its settle.
BQ_EXPORT int bq_rolling_now(void);

// The colour that owes the next step, the move when a roll has settled and
// else the next roll (section 9, "Who owes the next step"). Meaningful only
// while no roll turns.
BQ_EXPORT int bq_owing(void);

// The winner's colour + 1, or 0 while nobody has won.
BQ_EXPORT int bq_winner(void);

// Whether a piece of `colour` stands on `square`: a drag may start only
// there.
BQ_EXPORT int bq_holds(int square, int colour);

// The drag-over rule of the square under the pointer (`sender`, 0 for none,
// 73 the board around the squares) for a drag from `source`, as the desktop
// runs it on every move of the mouse: -1 refused (show "no drop"), else the
// cursor that `source` then has (0 drag, 1 multi-drag, 2 hand). The rule
// sets the drag cursors that bq_window reports.
BQ_EXPORT int bq_drag_over(int sender, int source);

// Where the piece on `source` may go, as the server judges a drop of it by
// the player on turn: 72 digits, square by square, 0 refused
// (illegal-move), 1 accepted but a drop there changes nothing (no-change:
// its own square, or a piece of its own colour), 2 the drop moves the
// piece. All 0 unless a piece of the colour on turn stands on `source`.
// Leaves the drag cursors as they were.
BQ_EXPORT const char* bq_lift(int source);

#ifdef __cplusplus
}
#endif
