// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's two message boxes. Both carry the program's title as their
// caption, one OK button, and show their text as plain text.
#pragma once

#include <QString>

class QWidget;

namespace brisko::ui {

inline constexpr const char* kApplicationTitle = "Brisko Qorva";

// A message to the player: no icon, centred on the screen.
void ShowMessage(const QString& text);

// The error box for a failure that reached the top of an event or start-up:
// the error icon and the message with its closing full stop (WithFullStop).
// The text also goes to standard error, where a terminal or a test sees why
// the program stopped.
void ShowExceptionBox(const QString& message);

// A full stop is added when the last character comes after '.' in character
// order, so "not valid" gains one and "done." or "(x)" do not.
QString WithFullStop(const QString& message);

}  // namespace brisko::ui
