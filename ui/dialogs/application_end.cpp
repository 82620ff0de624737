// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "application_end.h"

#include <QCoreApplication>
#include <utility>

namespace {

// TerminateApplication runs the action in this static when one is set and otherwise quits the
// application; SetTerminateAction swaps it and returns the old one.
TerminateAction& CurrentAction() {
  static TerminateAction action;
  return action;
}

}  // namespace

void TerminateApplication() {
  if (const TerminateAction& action = CurrentAction()) {
    action();
    return;
  }
  QCoreApplication::quit();
}

TerminateAction SetTerminateAction(TerminateAction action) {
  return std::exchange(CurrentAction(), std::move(action));
}
