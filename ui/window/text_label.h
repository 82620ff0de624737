// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A label that sizes itself to its text, always as plain text (player names
// are typed by users and must never be read as markup), and reports clicks.
// Given a room, it grows no wider than that and cuts a longer text short
// with an ellipsis, so that a long name never lies over its neighbours.
// With a mnemonic caption it underlines the letter after '&' but grabs no
// shortcut: the caption only names the box beside it, and an Alt+letter of its
// own would collide with the menu bar's.
#pragma once

#include <QLabel>

namespace brisko::ui {

class TextLabel : public QLabel {
  Q_OBJECT

 public:
  TextLabel(QWidget* parent, bool showMnemonic);

  void SetCaption(const QString& caption);
  void SetEmphasis(bool boldUnderlined);
  // The widest the label may grow; 0 lets it grow with any text.
  void SetRoom(int width);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int TextFlags() const;

  bool showMnemonic_;
  int room_ = 0;
  bool pressed_ = false;
};

}  // namespace brisko::ui
