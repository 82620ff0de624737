// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "board_art.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include <cmath>

#include "board_layout.h"
#include "canvas.h"
#include "noise.h"
#include "palette.h"

namespace brisko::art {

using namespace brisko::gen;

namespace {

// Centre of a square in logical board coordinates, used for holes, the route and arrows.
QPointF centreOf(SquarePos s)
{
    return {s.left + kSquareSize / 2.0, s.top + kSquareSize / 2.0};
}

// Light maple: long soft streaks along x, finer fibres, and a faint fleckle,
// sampled in logical pixels so the 2x picture shows the same grain.
void paintWood(QImage& image, double scale)
{
    // Writes pixels straight into scan lines as QRgb. That holds only for a 32-bit format, which
    // paintBoard's Format_RGB32 provides.
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        // Pixel centres divided by scale give logical coordinates. 1x pixel 10 samples at 10.5,
        // and 2x pixels 20 and 21 sample at 10.25 and 10.75, so both scales show the same grain.
        const double dy = (y + 0.5) / scale;
        for (int x = 0; x < image.width(); ++x) {
            const double dx = (x + 0.5) / scale;
            // A slow noise shifts y before the streak and fibre lookups, so the straight streaks
            // wave gently.
            const double warp = 6.0 * fractalNoise(dx / 140.0, dy / 140.0, 2, 11);
            // Dividing x by 110 but y by only 7 stretches the streaks along x.
            const double streak = fractalNoise(dx / 110.0, (dy + warp) / 7.0, 4, 23);
            const double fibre = valueNoise(dx / 22.0, (dy + warp) / 1.3, 37);
            // The fleck uses device pixel coordinates, so it is the one term that differs between
            // 1x and 2x.
            const double fleck = hashNoise(x, y, 53);
            // Each noise term is offset by 0.5 and weighted 22, 7 and 3, so the streaks dominate.
            // Red takes the full shade, green 0.95 and blue 0.8, and qBound clamps each channel to
            // 0 to 255.
            const double shade = (streak - 0.5) * 22.0 + (fibre - 0.5) * 7.0 + (fleck - 0.5) * 3.0;
            const int r = qBound(0, qRound(kBoardBase.red() + shade), 255);
            const int g = qBound(0, qRound(kBoardBase.green() + shade * 0.95), 255);
            const int b = qBound(0, qRound(kBoardBase.blue() + shade * 0.8), 255);
            row[x] = qRgb(r, g, b);
        }
    }
}

// Unites the squares' rectangles and grows the result by margin on every side. A negative margin
// shrinks it, as the home lanes do with -1.
QRectF boundsOf(const std::array<SquarePos, 4>& squares, double margin)
{
    QRectF r;
    for (SquarePos s : squares)
        r = r.united(QRectF(s.left, s.top, kSquareSize, kSquareSize));
    return r.adjusted(-margin, -margin, margin, margin);
}

void paintFrame(QPainter& p)
{
    // The board's edge, a little darker, as if the top were set in a frame.
    QPainterPath edge;
    edge.addRect(QRectF(0, 0, kBoardSize, kBoardSize));
    // QPainterPath's default odd-even fill fills only the ring between the outer rectangle and the
    // inner rounded one.
    edge.addRoundedRect(QRectF(4, 4, kBoardSize - 8, kBoardSize - 8), 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(120, 84, 36, 110));
    p.drawPath(edge);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kHoleRim, 150), 1.6));
    p.drawRoundedRect(QRectF(3.5, 3.5, 473, 473), 10, 10);
    p.setPen(QPen(withAlpha(Qt::white, 110), 1.0));
    p.drawRoundedRect(QRectF(5.5, 5.5, 469, 469), 8.5, 8.5);
}

void paintCross(QPainter& p)
{
    QPainterPath vertical;
    vertical.addRoundedRect(QRectF(167, 8, 145, 462), 12, 12);
    QPainterPath horizontal;
    horizontal.addRoundedRect(QRectF(8, 167, 462, 145), 12, 12);
    // Uniting the two arms and simplifying gives one outline, so the stroke below does not trace
    // the arms' overlap.
    const QPainterPath cross = vertical.united(horizontal).simplified();

    // A soft drop shadow makes the inlay sit slightly proud of the board.
    p.setPen(Qt::NoPen);
    p.setBrush(withAlpha(kHoleRim, 40));
    // The shadow is drawn first, offset by (1.2, 1.6), and the inlay is painted over it.
    p.drawPath(cross.translated(1.2, 1.6));
    p.setBrush(withAlpha(kCrossInlay, 190));
    p.drawPath(cross);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kHoleRim, 120), 1.1));
    p.drawPath(cross);
}

void paintYardPatches(QPainter& p)
{
    for (int c = 0; c < kColours; ++c) {
        const ColourSet& set = colourSets()[c];
        // Each patch extends 5 px past its colour's yard squares and casts the same (1.2, 1.6)
        // shadow as the cross.
        const QRectF r = boundsOf(kYard[c], 5.0);
        p.setPen(Qt::NoPen);
        p.setBrush(withAlpha(kHoleRim, 45));
        p.drawRoundedRect(r.translated(1.2, 1.6), 14, 14);
        QLinearGradient fill(r.topLeft(), r.bottomRight());
        fill.setColorAt(0.0, withAlpha(mix(set.patch, Qt::white, 0.35), 215));
        fill.setColorAt(1.0, withAlpha(set.patch, 225));
        p.setBrush(fill);
        p.setPen(QPen(withAlpha(mix(set.hole, set.dark, 0.35), 170), 1.2));
        p.drawRoundedRect(r, 14, 14);
    }
}

void paintHomeLanes(QPainter& p)
{
    for (int c = 0; c < kColours; ++c) {
        const ColourSet& set = colourSets()[c];
        const QRectF r = boundsOf(kHome[c], -1.0);
        p.setPen(QPen(withAlpha(mix(set.hole, set.dark, 0.3), 120), 1.0));
        p.setBrush(withAlpha(set.patch, 200));
        p.drawRoundedRect(r, 20, 20);
    }
}

// The four home columns meet in a rosette of their colours.
void paintCentre(QPainter& p)
{
    const QPointF o(238.5, 239.0);
    constexpr double h = 21.0;
    // Corners run clockwise on screen from top-left, so triangle i lies on edge i: 0 top, 1 right,
    // 2 bottom, 3 left. That matches the toward table.
    const QPointF corners[4] = {o + QPointF(-h, -h), o + QPointF(h, -h), o + QPointF(h, h), o + QPointF(-h, h)};
    // Triangle toward each home column: Blue above, Yellow right, Red below, Green left.
    const Colour toward[4] = {Blue, Yellow, Red, Green};
    QPainterPath tile;
    tile.addRoundedRect(QRectF(o.x() - h, o.y() - h, 2 * h, 2 * h), 4, 4);
    p.save();
    // Clipping to the rounded tile trims the triangles' outer corners to its rounding. restore()
    // drops the clip before the outline and hub are drawn.
    p.setClipPath(tile);
    for (int i = 0; i < 4; ++i) {
        const ColourSet& set = colourSets()[toward[i]];
        QPainterPath tri;
        tri.moveTo(o);
        tri.lineTo(corners[i]);
        tri.lineTo(corners[(i + 1) % 4]);
        tri.closeSubpath();
        const QPointF mid = (corners[i] + corners[(i + 1) % 4]) / 2.0;
        // Each triangle is lightest at the centre and reaches the full piece colour at the middle
        // of its outer edge.
        QLinearGradient fill(o, mid);
        fill.setColorAt(0.0, mix(set.piece, set.light, 0.45));
        fill.setColorAt(1.0, set.piece);
        p.setBrush(fill);
        p.setPen(QPen(withAlpha(set.dark, 150), 0.8));
        p.drawPath(tri);
    }
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(kHoleRim, 200), 1.0));
    p.drawPath(tile);
    QRadialGradient hub(o, 6.0, o + QPointF(-1.5, -1.5));
    hub.setColorAt(0.0, Qt::white);
    hub.setColorAt(1.0, kCrossInlay.darker(112));
    p.setBrush(hub);
    p.setPen(QPen(withAlpha(kHoleRim, 200), 0.9));
    p.drawEllipse(o, 5.5, 5.5);
}

// A shallow groove joining the track holes shows the way round.
void paintRoute(QPainter& p)
{
    QPainterPath route;
    route.moveTo(centreOf(kTrack[0]));
    // Running i up to size with i % size ends back at kTrack[0], which closes the loop.
    for (std::size_t i = 1; i <= kTrack.size(); ++i)
        route.lineTo(centreOf(kTrack[i % kTrack.size()]));
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(withAlpha(Qt::white, 120), 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    // A light stroke offset down-right is drawn first, and the darker groove goes over it, so the
    // groove looks cut into the wood.
    p.drawPath(route.translated(0.6, 0.8));
    p.setPen(QPen(withAlpha(kHoleRim, 80), 3.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(route);
}

// Draws four layers, each over the last: lip disc, floor gradient, inner shadow, then a thin
// outline. Changing the order would hide the later layers.
void paintHole(QPainter& p, QPointF centre, const QColor& floor)
{
    p.setPen(Qt::NoPen);
    // Wooden lip: dark where the light cannot reach, bright where it catches the edge.
    QLinearGradient lip(centre + QPointF(-kHoleBevelRadius, -kHoleBevelRadius),
                        centre + QPointF(kHoleBevelRadius, kHoleBevelRadius));
    lip.setColorAt(0.0, kHoleRim.darker(118));
    lip.setColorAt(0.5, kHoleRim);
    lip.setColorAt(1.0, mix(kHoleRim, kBoardBase, 0.6));
    p.setBrush(lip);
    p.drawEllipse(centre, kHoleBevelRadius, kHoleBevelRadius);

    // The focal point lies down-right of the centre, so that side of the floor is the lightest.
    QRadialGradient base(centre, kHoleRadius, centre + QPointF(2.5, 3.0));
    base.setColorAt(0.0, mix(floor, Qt::white, 0.18));
    base.setColorAt(0.75, floor);
    base.setColorAt(1.0, floor.darker(112));
    p.setBrush(base);
    p.drawEllipse(centre, kHoleRadius, kHoleRadius);

    // Inner shadow from the top-left wall.
    QRadialGradient shade(centre + QPointF(2.8, 3.4), kHoleRadius + 3.5);
    shade.setColorAt(0.0, QColor(0, 0, 0, 0));
    shade.setColorAt(0.72, QColor(0, 0, 0, 0));
    shade.setColorAt(1.0, QColor(60, 40, 10, 120));
    p.setBrush(shade);
    p.drawEllipse(centre, kHoleRadius, kHoleRadius);

    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(90, 66, 32, 150), 0.8));
    p.drawEllipse(centre, kHoleRadius, kHoleRadius);
}

// dir: unit vector of the direction of play on this square.
void paintArrow(QPainter& p, QPointF centre, QPointF dir, const ColourSet& set)
{
    // side is dir turned a quarter turn, so at(along, across) maps arrow coordinates onto the
    // board.
    const QPointF side(-dir.y(), dir.x());
    auto at = [&](double along, double across) { return centre + dir * along + side * across; };
    QPainterPath arrow;
    // The tip is 9.5 ahead. The head is 7.5 wide on each side at 1.0, and the shaft is 3 on each
    // side back to -8.5.
    arrow.moveTo(at(9.5, 0));
    arrow.lineTo(at(1.0, 7.5));
    arrow.lineTo(at(1.0, 3.0));
    arrow.lineTo(at(-8.5, 3.0));
    arrow.lineTo(at(-8.5, -3.0));
    arrow.lineTo(at(1.0, -3.0));
    arrow.lineTo(at(1.0, -7.5));
    arrow.closeSubpath();
    // The gradient runs across the arrow, one side lighter than the other.
    QLinearGradient fill(at(0, 7.5), at(0, -7.5));
    fill.setColorAt(0.0, mix(set.piece, set.light, 0.35));
    fill.setColorAt(1.0, set.piece);
    p.setPen(QPen(withAlpha(set.dark, 200), 0.9, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill);
    p.drawPath(arrow);
}

// Background layers come first and the holes go over the route groove. The arrows are painted last
// so they sit on top of the entry holes.
void paintBoardShapes(QPainter& p)
{
    paintFrame(p);
    paintCross(p);
    paintYardPatches(p);
    paintHomeLanes(p);
    paintRoute(p);
    paintCentre(p);

    for (SquarePos s : kTrack)
        paintHole(p, centreOf(s), kTrackHole);
    for (int c = 0; c < kColours; ++c) {
        const QColor floor = colourSets()[c].hole;
        for (SquarePos s : kHome[c])
            paintHole(p, centreOf(s), floor);
        for (SquarePos s : kYard[c])
            paintHole(p, centreOf(s), floor);
    }
    for (int c = 0; c < kColours; ++c) {
        const int first = kEntryTrackIndex[c];
        const QPointF from = centreOf(kTrack[first]);
        const QPointF to = centreOf(kTrack[first + 1]);
        // The squares are laid by hand and sit a pixel off-line here and
        // there; the arrow follows the arm, not that pixel.
        const QPointF d = to - from;
        // The step is snapped to its dominant axis, so d = (1, -39) gives (0, -1).
        const QPointF axis = std::abs(d.x()) > std::abs(d.y()) ? QPointF(d.x() > 0 ? 1 : -1, 0)
                                                               : QPointF(0, d.y() > 0 ? 1 : -1);
        paintArrow(p, from, axis, colourSets()[c]);
    }
}

}  // namespace

QImage paintBoard(double scale)
{
    // Format_RGB32 carries no alpha, and paintWood writes every pixel before any shape is drawn.
    QImage image(qRound(kBoardSize * scale), qRound(kBoardSize * scale), QImage::Format_RGB32);
    paintWood(image, scale);
    {
        // The painter lives in its own scope, so it has finished with the image before the image
        // is returned.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, true);
        // Scaling the painter lets every shape use logical coordinates at any output size.
        p.scale(scale, scale);
        paintBoardShapes(p);
    }
    return image;
}

}  // namespace brisko::art
