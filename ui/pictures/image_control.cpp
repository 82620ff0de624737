// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "image_control.h"

#include <QImage>
#include <QPainter>
#include <QPixmapCache>

namespace brisko::ui {

ImageControl::ImageControl(QWidget* parent, bool autoSize, bool transparent)
    : QWidget(parent), autoSize_(autoSize), transparent_(transparent) {}

namespace {

// The board's squares show a handful of pictures over and over: each is keyed
// out once and shared, not copied for every square at every move.
QPixmap SharedKeyedOut(const QPixmap& picture) {
  const QString key = QStringLiteral("brisko-keyed-%1").arg(picture.cacheKey());
  QPixmap keyed;
  if (!QPixmapCache::find(key, &keyed)) {
    keyed = KeyedOut(picture);
    QPixmapCache::insert(key, keyed);
  }
  return keyed;
}

}  // namespace

void ImageControl::SetPicture(const QPixmap& picture, int what) {
  shown_ = transparent_ && !picture.isNull() ? SharedKeyedOut(picture) : picture;
  what_ = what;
  if (autoSize_ && !shown_.isNull()) resize(shown_.deviceIndependentSize().toSize());
  update();
  emit PictureSet();
}

void ImageControl::paintEvent(QPaintEvent*) {
  if (shown_.isNull()) return;
  QPainter painter(this);
  painter.drawPixmap(0, 0, shown_);
}

QPixmap KeyedOut(const QPixmap& picture) {
  QImage image = picture.toImage().convertToFormat(QImage::Format_ARGB32);
  if (image.isNull()) return picture;
  const QRgb key = image.pixel(0, image.height() - 1) & 0x00FFFFFFu;
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      if ((line[x] & 0x00FFFFFFu) == key) line[x] = 0;
    }
  }
  QPixmap keyed = QPixmap::fromImage(image);
  keyed.setDevicePixelRatio(picture.devicePixelRatio());
  return keyed;
}

}  // namespace brisko::ui
