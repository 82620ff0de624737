// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "json_text.h"

#include <array>
#include <cstdio>

#include "headless_window.h"

namespace brisko::web {

namespace {

// Unquoted JSON literals, used for every boolean in both read-outs.
const char* Bool(bool value) { return value ? "true" : "false"; }

// Writes a JSON array of booleans, so {true,false} becomes [true,false].
template <std::size_t N>
std::string Flags(const std::array<bool, N>& flags) {
  std::string text = "[";
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) text += ',';
    text += Bool(flags[i]);
  }
  return text + "]";
}

// Names are the players' own text: quotes, backslashes and control
// characters are escaped, anything else is UTF-8 and stays.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (byte < 0x20) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", byte);
      out += escape;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

// One digit per board square, 1..72.
template <typename Digit>
std::string Digits(Digit digit) {
  // Square s lands at index s-1; the digit function must give 0 to 9 so each square stays one
  // character.
  std::string text(net::kBoardSquares, '0');
  for (int i = 0; i < net::kBoardSquares; ++i) text[i] = static_cast<char>('0' + digit(static_cast<Square>(i + 1)));
  return text;
}

}  // namespace

// The keys are written in sorted order by hand: active, awaitingRoll, board, current, dieValue,
// extraTurn, human, rollFrames, strong.
std::string PositionJson(const net::WirePosition& p) {
  std::string board(net::kBoardSquares, '0');
  for (int i = 0; i < net::kBoardSquares; ++i) board[i] = static_cast<char>('0' + p.board[i]);
  std::string text = "{\"active\":" + Flags(p.active) + ",\"awaitingRoll\":" + Bool(p.awaitingRoll) +
                     ",\"board\":\"" + board + "\",\"current\":" + std::to_string(p.current) +
                     ",\"dieValue\":" + std::to_string(p.dieValue) + ",\"extraTurn\":" + Bool(p.extraTurn) +
                     ",\"human\":" + Flags(p.human) + ",\"rollFrames\":" + std::to_string(p.rollFrames);
  // Compared with a value-initialised, all-false array, so strong appears only when at least one
  // seat is strong.
  if (p.strong != std::array<bool, kPlayers>{}) text += ",\"strong\":" + Flags(p.strong);
  return text + "}";
}

std::string WindowJson(const HeadlessWindow& w) {
  std::array<bool, kPlayers> markers{};
  std::array<bool, kPlayers> seats{};
  // The dice and captions arrays are opened here; their closing brackets come in the final
  // concatenation below.
  std::string dice = "[";
  for (int p = 0; p < kPlayers; ++p) {
    markers[p] = w.TurnMarkerVisible(p);
    seats[p] = w.SeatVisible(p);
    if (p > 0) dice += ',';
    dice += std::to_string(w.DieFace(p));
  }
  std::array<bool, 8> emphasis{};
  std::string captions = "[";
  for (int label = 1; label <= 8; ++label) {
    emphasis[label - 1] = w.LabelEmphasised(label);
    if (label > 1) captions += ',';
    captions += Quoted(w.LabelCaption(label));
  }
  // Once any cursor has been set, every value other than Busy reads as "hand".
  const char* cursor = !w.AppCursorSet()                          ? "default"
                       : w.CurrentAppCursor() == AppCursor::Busy ? "busy"
                                                                   : "hand";
  // Unlike the position object, these keys follow the read-out's own order, not sorted order.
  return "{\"pictures\":\"" + Digits([&](Square s) { return static_cast<int>(w.SquarePicture(s)); }) +
         "\",\"draggable\":\"" + Digits([&](Square s) { return w.IsDraggable(s) ? 1 : 0; }) +
         "\",\"cursors\":\"" + Digits([&](Square s) { return static_cast<int>(w.DragCursorOf(s)); }) +
         "\",\"dice\":" + dice + "],\"markers\":" + Flags(markers) + ",\"emphasis\":" + Flags(emphasis) +
         ",\"seats\":" + Flags(seats) + ",\"captions\":" + captions + "],\"rollButton\":" +
         Bool(w.RollButtonEnabled()) + ",\"autoRoll\":" + Bool(w.AutoRollEnabled()) +
         ",\"autoRollChecked\":" + Bool(w.IsAutoRollChecked()) + ",\"dieTimer\":" + Bool(w.DieTimerEnabled()) +
         ",\"appCursor\":\"" + cursor + "\"}";
}

}  // namespace brisko::web
