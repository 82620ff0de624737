// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "piece_art.h"

#include <QRadialGradient>

#include "canvas.h"
#include "palette.h"

namespace brisko::art {

namespace {

// Radii in logical pixels, chosen against the board's holes (see board_art.cpp):
// the base of a pawn covers the hole and ends on the hole's wooden bevel.
constexpr double kPieceRadius = 16.6;
constexpr double kCollarRadius = 12.4;
constexpr double kHeadRadius = 8.4;

void paintPawn(QPainter& p, const ColourSet& c)
{
    const QPointF centre(21.5, 21.5);
    p.setPen(Qt::NoPen);

    // Base: a low dome lit from the top left.
    QRadialGradient base(centre, kPieceRadius, centre + QPointF(-6.5, -7.5));
    base.setColorAt(0.0, mix(c.piece, c.light, 0.55));
    base.setColorAt(0.55, c.piece);
    base.setColorAt(0.92, mix(c.piece, c.dark, 0.55));
    base.setColorAt(1.0, mix(c.piece, c.dark, 0.8));
    p.setBrush(base);
    p.drawEllipse(centre, kPieceRadius, kPieceRadius);

    // Step up to the collar: light on the lit side, shade on the other.
    QPen rim(QBrush(Qt::NoBrush), 1.4);
    QLinearGradient collarShade(centre + QPointF(-kCollarRadius, -kCollarRadius),
                                centre + QPointF(kCollarRadius, kCollarRadius));
    collarShade.setColorAt(0.0, withAlpha(mix(c.light, Qt::white, 0.3), 230));
    collarShade.setColorAt(0.5, withAlpha(c.piece, 80));
    collarShade.setColorAt(1.0, withAlpha(c.dark, 230));
    rim.setBrush(collarShade);
    p.setPen(rim);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(centre, kCollarRadius, kCollarRadius);

    // The head casts a soft shadow toward the bottom right.
    p.setPen(Qt::NoPen);
    const QPointF shadowCentre = centre + QPointF(1.6, 1.9);
    QRadialGradient shadow(shadowCentre, kHeadRadius + 2.8);
    shadow.setColorAt(0.0, withAlpha(c.dark, 170));
    shadow.setColorAt(0.7, withAlpha(c.dark, 90));
    shadow.setColorAt(1.0, withAlpha(c.dark, 0));
    p.setBrush(shadow);
    p.drawEllipse(shadowCentre, kHeadRadius + 2.8, kHeadRadius + 2.8);

    // Head: a ball with a bright crown.
    const QPointF head = centre + QPointF(-0.4, -0.5);
    QRadialGradient ball(head, kHeadRadius, head + QPointF(-3.2, -3.6));
    ball.setColorAt(0.0, mix(c.light, Qt::white, 0.35));
    ball.setColorAt(0.45, mix(c.piece, c.light, 0.25));
    ball.setColorAt(0.85, c.piece);
    ball.setColorAt(1.0, mix(c.piece, c.dark, 0.6));
    p.setBrush(ball);
    p.drawEllipse(head, kHeadRadius, kHeadRadius);

    // A glint of the light source.
    const QPointF glint = head + QPointF(-3.0, -3.4);
    QRadialGradient glintGradient(glint, 2.6);
    glintGradient.setColorAt(0.0, QColor(255, 255, 255, 235));
    glintGradient.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glintGradient);
    p.drawEllipse(glint, 2.6, 2.6);

    // A crisp outline keeps the pawn readable on any hole colour.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(c.dark, 190), 0.9));
    p.drawEllipse(centre, kPieceRadius - 0.45, kPieceRadius - 0.45);
}

void paintBall(QPainter& p, const ColourSet& c)
{
    const QPointF centre(12.5, 12.5);
    constexpr double r = 10.8;
    p.setPen(Qt::NoPen);
    QRadialGradient ball(centre, r, centre + QPointF(-3.8, -4.2));
    ball.setColorAt(0.0, mix(c.light, Qt::white, 0.4));
    ball.setColorAt(0.35, mix(c.piece, c.light, 0.3));
    ball.setColorAt(0.8, c.piece);
    ball.setColorAt(1.0, mix(c.piece, c.dark, 0.7));
    p.setBrush(ball);
    p.drawEllipse(centre, r, r);

    // Reflected light along the lower edge makes it read as a sphere.
    QRadialGradient bounce(centre + QPointF(2.5, 4.5), 6.5);
    bounce.setColorAt(0.0, withAlpha(c.light, 70));
    bounce.setColorAt(1.0, withAlpha(c.light, 0));
    p.setBrush(bounce);
    p.drawEllipse(centre + QPointF(2.5, 4.5), 6.5, 6.5);

    const QPointF glint = centre + QPointF(-3.6, -4.0);
    QRadialGradient glintGradient(glint, 3.2);
    glintGradient.setColorAt(0.0, QColor(255, 255, 255, 240));
    glintGradient.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(glintGradient);
    p.drawEllipse(glint, 3.2, 3.2);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(c.dark, 170), 0.8));
    p.drawEllipse(centre, r - 0.4, r - 0.4);
}

}  // namespace

QImage paintPiece(Colour colour, double scale)
{
    const ColourSet& c = colourSets()[colour];
    return paintKeyed(QSize(kSquareSize, kSquareSize), scale, kKeyColour, kHoleRim,
                      [&](QPainter& p) { paintPawn(p, c); });
}

QImage paintMarker(Colour colour, double scale)
{
    const ColourSet& c = colourSets()[colour];
    return paintKeyed(QSize(kMarkerSize, kMarkerSize), scale, kKeyColour, kMarkerSocket,
                      [&](QPainter& p) { paintBall(p, c); });
}

QImage paintPieceClear(Colour colour, double scale)
{
    const ColourSet& c = colourSets()[colour];
    return paintClear(QSize(kSquareSize, kSquareSize), scale, [&](QPainter& p) { paintPawn(p, c); });
}

QImage paintMarkerClear(Colour colour, double scale)
{
    const ColourSet& c = colourSets()[colour];
    return paintClear(QSize(kMarkerSize, kMarkerSize), scale, [&](QPainter& p) { paintBall(p, c); });
}

QImage paintNothing(int size, double scale)
{
    return paintOpaque(QSize(size, size), scale, kKeyColour, [](QPainter&) {});
}

}  // namespace brisko::art
