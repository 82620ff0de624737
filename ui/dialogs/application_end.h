// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Ending the program from a dialog: every modal loop and the main message
// loop return, and the program exits normally with code 0.
//
// The action is replaceable because a test has no running message loop to
// end, and must see that the program was asked to end.
#pragma once

#include <functional>

void TerminateApplication();

using TerminateAction = std::function<void()>;
// Installs `action` (an empty one restores the real ending) and returns the
// action that was in force.
TerminateAction SetTerminateAction(TerminateAction action);
