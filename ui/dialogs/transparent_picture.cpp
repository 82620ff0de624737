// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "transparent_picture.h"

QImage WithoutBackground(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage image = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb background = image.pixel(0, image.height() - 1) | 0xff000000u;
  for (int y = 0; y < image.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      // Compare colours only: the key colour is opaque in a bitmap, but a
      // PNG's copy of it might carry an alpha of its own.
      if ((row[x] | 0xff000000u) == background) row[x] = qRgba(0, 0, 0, 0);
    }
  }
  return image;
}

QPixmap TransparentPicture(const QString& resource, QSize size) {
  const QImage image = WithoutBackground(QImage(resource));
  if (image.isNull()) return {};
  // Scale after keying: smooth scaling then blends the ball's rim into
  // transparency instead of into the grey key colour.
  return QPixmap::fromImage(image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}
