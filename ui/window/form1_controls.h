// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Builds the controls of the main window's client area from the stored
// layout, in creation order, each under its own name.
#pragma once

#include <array>

#include "square.h"

class QCheckBox;
class QToolButton;
class QWidget;

namespace brisko::ui {

class BoardSquares;
class ImageControl;
class TextLabel;

struct Form1Controls {
  ImageControl* bar = nullptr;
  ImageControl* BackGround = nullptr;
  std::array<ImageControl*, kPlayers> Dice{};
  std::array<TextLabel*, 8> Labels{};  // Label1..Label8
  std::array<ImageControl*, kPlayers> Markers{};  // red, blue, green, yellow
  QToolButton* SpeedButton1 = nullptr;
  TextLabel* Label9 = nullptr;
  QCheckBox* AutoRoll = nullptr;
};

// Creates every control as child of `client` and registers the squares and
// BackGround with `squares`.
Form1Controls CreateForm1Controls(QWidget* client, BoardSquares& squares);

}  // namespace brisko::ui
