// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "icon_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "canvas.h"
#include "palette.h"

namespace brisko::art {

namespace {

// Drawn on a 32-unit grid: the shapes are bold enough for 32 pixels, and the
// larger sizes add only the finer shading that the vectors carry anyway.
void paintMiniBoard(QPainter& p)
{
    const QRectF board(1.0, 1.0, 30.0, 30.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 40, 10, 70));
    p.drawRoundedRect(board.translated(0.4, 0.6), 5.0, 5.0);
    QLinearGradient wood(board.topLeft(), board.bottomRight());
    wood.setColorAt(0.0, kBoardBase.lighter(106));
    wood.setColorAt(1.0, kBoardBase.darker(108));
    p.setBrush(wood);
    p.setPen(QPen(kHoleRim.darker(120), 0.8));
    p.drawRoundedRect(board.adjusted(0.4, 0.4, -0.4, -0.4), 4.6, 4.6);

    // Cross.
    QPainterPath cross;
    cross.addRoundedRect(QRectF(11.5, 3.0, 9.0, 26.0), 1.8, 1.8);
    cross.addRoundedRect(QRectF(3.0, 11.5, 26.0, 9.0), 1.8, 1.8);
    cross = cross.simplified();
    p.setBrush(kTrackHole);
    p.setPen(QPen(kHoleRim, 0.7));
    p.drawPath(cross);

    // Yards in the board's corners: Green top left, Blue top right, Red bottom left, Yellow bottom right.
    struct Corner { Colour colour; QPointF centre; };
    const Corner corners[4] = {{Green, {6.6, 6.6}}, {Blue, {25.4, 6.6}}, {Red, {6.6, 25.4}}, {Yellow, {25.4, 25.4}}};
    for (const Corner& k : corners) {
        const ColourSet& set = colourSets()[k.colour];
        QRadialGradient ball(k.centre, 4.4, k.centre + QPointF(-1.4, -1.6));
        ball.setColorAt(0.0, mix(set.light, Qt::white, 0.3));
        ball.setColorAt(0.6, set.piece);
        ball.setColorAt(1.0, mix(set.piece, set.dark, 0.5));
        p.setBrush(ball);
        p.setPen(QPen(withAlpha(set.dark, 200), 0.6));
        p.drawEllipse(k.centre, 4.2, 4.2);
    }

    // Home columns running in to the centre.
    struct Lane { Colour colour; QRectF rect; };
    const Lane lanes[4] = {{Blue, {14.2, 4.4, 3.6, 10.0}}, {Red, {14.2, 17.6, 3.6, 10.0}},
                           {Green, {4.4, 14.2, 10.0, 3.6}}, {Yellow, {17.6, 14.2, 10.0, 3.6}}};
    for (const Lane& l : lanes) {
        const ColourSet& set = colourSets()[l.colour];
        p.setBrush(set.piece);
        p.setPen(QPen(withAlpha(set.dark, 160), 0.4));
        p.drawRoundedRect(l.rect, 1.2, 1.2);
    }
    p.setBrush(QColor(255, 255, 255));
    p.setPen(QPen(kHoleRim.darker(130), 0.5));
    p.drawEllipse(QPointF(16.0, 16.0), 1.8, 1.8);
}

}  // namespace

QImage paintIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.scale(size / 32.0, size / 32.0);
    paintMiniBoard(p);
    p.end();
    return image.convertToFormat(QImage::Format_ARGB32);
}

}  // namespace brisko::art
