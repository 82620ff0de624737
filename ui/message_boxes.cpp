/*
 * Shows plain message boxes and error boxes, each modal and centred on the primary screen.
 * ShowExceptionBox gives the text its closing full stop and writes it to stderr before showing the
 * box.
 */
#include "message_boxes.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>

namespace brisko::ui {
namespace {

void CentreOnScreen(QMessageBox& box) {
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  // Sizing the box first makes its frame fit the text, so the centring uses the real size.
  box.adjustSize();
  QRect frame = box.frameGeometry();
  frame.moveCenter(screen->availableGeometry().center());
  box.move(frame.topLeft());
}

}  // namespace

QString WithFullStop(const QString& message) {
  // Only a last character that sorts after '.' gets the stop: "Cannot open map" becomes "Cannot
  // open map.", but "Done." and "Stop!" stay as they are.
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) return message + QLatin1Char('.');
  return message;
}

void ShowMessage(const QString& text) {
  QMessageBox box;
  box.setWindowTitle(kApplicationTitle);
  box.setIcon(QMessageBox::NoIcon);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  CentreOnScreen(box);
  box.exec();
}

void ShowExceptionBox(const QString& message) {
  const QString text = WithFullStop(message);
  // Flushed at once, so the text reaches stderr before the box blocks.
  std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  std::fflush(stderr);
  QMessageBox box;
  box.setWindowTitle(kApplicationTitle);
  box.setIcon(QMessageBox::Critical);
  box.setTextFormat(Qt::PlainText);
  box.setText(text);
  box.setStandardButtons(QMessageBox::Ok);
  CentreOnScreen(box);
  box.exec();
}

}  // namespace brisko::ui
