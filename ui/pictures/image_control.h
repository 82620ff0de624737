// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A picture control: shows a copy of a picture at its top-left corner, takes
// the picture's size when it auto-sizes, and when transparent leaves out every
// pixel of the picture's bottom-left colour so that what lies below shows.
// The control keeps its whole rectangle for the mouse: transparency is in the
// drawing only, never a widget mask, so childAt still finds it.
#pragma once

#include <QPixmap>
#include <QWidget>

namespace brisko::ui {

class ImageControl : public QWidget {
  Q_OBJECT

 public:
  ImageControl(QWidget* parent, bool autoSize, bool transparent);

  // A null pixmap clears the control; the size it had stays. `what` says what
  // the picture stands for in its owner's terms (a die's face, a square's
  // Picture value). It is kept with the picture, so that whoever reads the
  // control learns what is on the screen, whichever path put it there.
  void SetPicture(const QPixmap& picture, int what = 0);
  // What the control draws: the picture, already keyed out when transparent.
  const QPixmap& Shown() const { return shown_; }
  bool HasPicture() const { return !shown_.isNull(); }
  int What() const { return what_; }

 signals:
  // After every SetPicture, the window definition's own pictures included.
  void PictureSet();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool autoSize_;
  bool transparent_;
  QPixmap shown_;
  int what_ = 0;
};

// The picture without every pixel of its bottom-left pixel's colour.
QPixmap KeyedOut(const QPixmap& picture);

}  // namespace brisko::ui
