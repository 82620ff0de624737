// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "exit_question.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

#include "message_boxes.h"

namespace brisko::ui {

// exec runs the box modally. Any answer but a click on Exit, Escape included, returns false.
bool ConfirmExit(QWidget* parent, const QString& question) {
  QMessageBox box(parent);
  box.setObjectName(QStringLiteral("ExitQuestion"));
  box.setWindowTitle(QLatin1String(kApplicationTitle));
  box.setIcon(QMessageBox::Warning);
  // With plain text, characters that look like markup are shown exactly as they stand in the
  // question.
  box.setTextFormat(Qt::PlainText);
  box.setText(question);
  // The ampersands give Alt+X and Alt+S as the buttons' keys.
  QPushButton* exit = box.addButton(QCoreApplication::translate("brisko::ui::ExitQuestion", "E&xit"),
                                    QMessageBox::AcceptRole);
  QPushButton* stay = box.addButton(QCoreApplication::translate("brisko::ui::ExitQuestion", "&Stay"),
                                    QMessageBox::RejectRole);
  box.setDefaultButton(stay);
  box.setEscapeButton(stay);
  box.exec();
  return box.clickedButton() == exit;
}

}  // namespace brisko::ui
