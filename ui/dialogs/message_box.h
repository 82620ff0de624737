// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's one kind of message: the text as it stands (never markup, it
// may carry a player's name), no icon, a single OK button, the program's name
// as caption, centred on the screen. Returns when the box is closed.
#pragma once

class QString;
class QWidget;

void ShowPlainMessage(QWidget* parent, const QString& text);

// The same box with the error icon, for a failure that reached the top of an
// event or of start-up.
void ShowErrorBox(QWidget* parent, const QString& text);
