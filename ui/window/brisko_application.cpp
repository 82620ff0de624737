// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "brisko_application.h"

#include <QTranslator>

#include <exception>

#include "message_boxes.h"

namespace brisko::ui {

BriskoApplication::BriskoApplication(int& argc, char** argv) : QApplication(argc, argv) {
  // Not the display name: on X11 that would be appended to every caption.
  setApplicationName(kApplicationTitle);
  // The singular and plural of the texts that count ("1 roll", "5 rolls");
  // every other text stands as written.
  auto* counting = new QTranslator(this);
  if (counting->load(QStringLiteral(":/translations/brisko-qorva_en.qm"))) installTranslator(counting);
}

bool BriskoApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    ShowCurrentException();
    return false;
  }
}

void ShowCurrentException() {
  try {
    throw;
  } catch (const std::exception& error) {
    ShowExceptionBox(QString::fromUtf8(error.what()));
  } catch (...) {
    ShowExceptionBox(QString());
  }
}

}  // namespace brisko::ui
