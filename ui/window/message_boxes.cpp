// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "message_boxes.h"

#include <cstdio>

#include "dialogs/message_box.h"

namespace brisko::ui {

QString WithFullStop(const QString& message) {
  // Compares UTF-16 code units: '!', ')' and ',' sort below '.' and get no stop. An empty message
  // comes back unchanged.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowMessage(const QString& text) { ShowPlainMessage(nullptr, text); }

void ShowExceptionBox(const QString& message) {
  const QString text = WithFullStop(message);
  // Flushed before the modal box, so the line is out even if the program ends while the box is
  // open.
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  ShowErrorBox(nullptr, text);
}

}  // namespace brisko::ui
