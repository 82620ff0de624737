// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application object: an exception that leaves an event handler is shown
// in the error box and the program goes on with the next event.
#pragma once

#include <QApplication>

namespace brisko::ui {

class BriskoApplication : public QApplication {
  Q_OBJECT

 public:
  BriskoApplication(int& argc, char** argv);

  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows whatever is being thrown in the error box; a throw that is no
// std::exception shows an empty message. Call only from a catch block.
void ShowCurrentException();

}  // namespace brisko::ui
