// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "canvas.h"

#include <QDir>
#include <QFileInfo>
#include <QImageWriter>

#include <stdexcept>

namespace brisko::art {

namespace {

// Device size is the logical size times scale, rounded: 43 logical pixels at scale 2.0 give 86.
// The premultiplied format is what paintKeyed reads back channel by channel.
QImage transparentCanvas(QSize logicalSize, double scale)
{
    QImage image(qRound(logicalSize.width() * scale), qRound(logicalSize.height() * scale),
                 QImage::Format_ARGB32_Premultiplied);
    // QImage leaves new pixel memory uninitialised, so every canvas starts fully transparent
    // before anything is painted.
    image.fill(Qt::transparent);
    return image;
}

void run(QImage& image, double scale, const Painting& paint)
{
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // All drawing code then works in logical pixels, and the same calls fill a 1x or a 2x canvas.
    painter.scale(scale, scale);
    // The painter is destroyed when run returns, which ends painting before the caller reads or
    // converts the image.
    paint(painter);
}

}  // namespace

QImage paintOpaque(QSize logicalSize, double scale, const QColor& background, const Painting& paint)
{
    QImage image = transparentCanvas(logicalSize, scale);
    image.fill(background);
    run(image, scale, paint);
    // RGB32 drops the alpha channel, so the result is fully opaque.
    return image.convertToFormat(QImage::Format_RGB32);
}

QImage paintKeyed(QSize logicalSize, double scale, const QColor& key, const QColor& edgeTone, const Painting& paint)
{
    QImage shape = transparentCanvas(logicalSize, scale);
    run(shape, scale, paint);

    // 88 of 255 is about 0.35, the "about a third" coverage cut-off.
    constexpr int kCoverageThreshold = 88;
    const QRgb keyRgb = key.rgb();
    QImage out(shape.size(), QImage::Format_RGB32);
    for (int y = 0; y < shape.height(); ++y) {
        const auto* src = reinterpret_cast<const QRgb*>(shape.constScanLine(y));
        auto* dst = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < shape.width(); ++x) {
            const QRgb p = src[x];
            const int a = qAlpha(p);
            if (a < kCoverageThreshold) {
                dst[x] = keyRgb;
                continue;
            }
            // Premultiplied source over the edge tone.
            const int inv = 255 - a;
            // Channels are premultiplied, so adding edgeTone times (255 - a) composites the shape
            // over the edge tone, with +127 rounding. For example, a = 128, premultiplied red 100
            // and edge red 200 give inv 127, then (200*127+127)/255 = 100, so r = 200.
            int r = qRed(p) + (edgeTone.red() * inv + 127) / 255;
            int g = qGreen(p) + (edgeTone.green() * inv + 127) / 255;
            int b = qBlue(p) + (edgeTone.blue() * inv + 127) / 255;
            // Each sum is capped so it stays within a byte.
            r = qMin(r, 255);
            g = qMin(g, 255);
            b = qMin(b, 255);
            QRgb c = qRgb(r, g, b);
            // A shape pixel that landed exactly on the key would be cut out by the window, so its
            // blue is moved by one (0 becomes 1).
            if (c == keyRgb)
                c = qRgb(r, g, b > 0 ? b - 1 : 1);
            dst[x] = c;
        }
    }
    return out;
}

QImage paintClear(QSize logicalSize, double scale, const Painting& paint)
{
    QImage image = transparentCanvas(logicalSize, scale);
    run(image, scale, paint);
    return image.convertToFormat(QImage::Format_ARGB32);
}

bool hasShape(const QImage& image)
{
    // The bottom-left pixel is the reference; the scan returns at the first pixel that differs.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != key)
                return true;
    return false;
}

void savePicture(const QImage& image, const QString& path, const char* format)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage out = image;
    // BMP output goes to RGB888 for a 24-bit file; other formats keep alpha only when the image
    // already has it.
    if (qstrcmp(format, "BMP") == 0)
        out = image.convertToFormat(QImage::Format_RGB888);
    else if (!image.hasAlphaChannel())
        out = image.convertToFormat(QImage::Format_RGB32);
    QImageWriter writer(path, format);
    // A failed write throws with the path and Qt's message, which main reports.
    if (!writer.write(out))
        throw std::runtime_error("cannot write " + path.toStdString() + ": " + writer.errorString().toStdString());
}

QColor mix(const QColor& a, const QColor& b, double t)
{
    // Every channel, alpha included, moves linearly from a toward b; t = 0.5 between black and
    // white gives 0.5 grey.
    return QColor::fromRgbF(static_cast<float>(a.redF() + (b.redF() - a.redF()) * t),
                            static_cast<float>(a.greenF() + (b.greenF() - a.greenF()) * t),
                            static_cast<float>(a.blueF() + (b.blueF() - a.blueF()) * t),
                            static_cast<float>(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int a)
{
    // c arrives by value, so the caller's colour is left untouched.
    c.setAlpha(a);
    return c;
}

}  // namespace brisko::art
