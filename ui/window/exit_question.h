// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The question a host is asked before Exit would end the game of friends on
// other computers: the program's caption, the text as it stands, and two
// buttons, Exit and Stay, Stay being the default and the answer of Escape.
#pragma once

#include <QString>

class QWidget;

namespace brisko::ui {

// Whether the player chose Exit.
bool ConfirmExit(QWidget* parent, const QString& question);

}  // namespace brisko::ui
