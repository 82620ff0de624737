// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once
// Helpers shared by all pictures: every picture is painted in logical pixels
// (the 96-dpi pixel sizes of the window) through a QPainter scaled by the
// device pixel ratio, so 1x and 2x come from the same drawing code.

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>

#include <functional>

namespace brisko::art {

using Painting = std::function<void(QPainter&)>;

// Paints on an opaque canvas of logicalSize * scale, filled with background first.
QImage paintOpaque(QSize logicalSize, double scale, const QColor& background, const Painting& paint);

// Paints on a transparent canvas and then bakes it onto the key colour, for
// pictures that the window shows transparently by removing the colour of the
// bottom-left pixel. Pixels covered less than about a third become the key;
// the others become opaque, their partial coverage blended toward edgeTone,
// the colour the shape will stand on, so no fringe of key colour remains.
// No pixel of the shape ends up exactly equal to the key.
QImage paintKeyed(QSize logicalSize, double scale, const QColor& key, const QColor& edgeTone, const Painting& paint);

// Paints on a transparent canvas and keeps its alpha, for a browser, which
// shows partial coverage itself.
QImage paintClear(QSize logicalSize, double scale, const Painting& paint);

// Returns whether any pixel differs from the bottom-left one.
bool hasShape(const QImage& image);

// Writes the picture, creating folders as needed. "BMP" pictures are saved as
// 24-bit DIBs, "PNG" ones keep an alpha channel only when the image has one.
void savePicture(const QImage& image, const QString& path, const char* format);

// Linear blend of two colours, t = 0 gives a.
QColor mix(const QColor& a, const QColor& b, double t);

// The colour with the given opacity (0..255).
QColor withAlpha(QColor c, int a);

}  // namespace brisko::art
