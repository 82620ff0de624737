// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "help_text.h"

QString HelpText() {
  // The wording, its slips and the bare tab in the third line are the
  // program's own help as players know it; keep them as they are.
  return QStringLiteral(
      "For Starting the game you need to have a 6 dice.\n"
      "Simply drag your piece and drop in correct spot.\n"
      "With each number you get\twith dice you can move clockwise.\n"
      "You can hit other players in the board.\n"
      "When you filled all the spots you will win the game.");
}
