// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dice_art.h"

#include <QLinearGradient>
#include <QRadialGradient>

#include <vector>

#include "board_layout.h"
#include "canvas.h"

namespace brisko::art {

namespace {

// Pip centres on the 40-unit face: lo and hi sit 9 units either side of mid (20). Counts 2 and 3
// run on the upper-right to lower-left diagonal. Any count outside 1..6, including 0, yields no
// pips, which is the blank face.
std::vector<QPointF> pipPlaces(int pips)
{
    constexpr double lo = 11.0, mid = 20.0, hi = 29.0;
    switch (pips) {
    case 1: return {{mid, mid}};
    case 2: return {{hi, lo}, {lo, hi}};
    case 3: return {{hi, lo}, {mid, mid}, {lo, hi}};
    case 4: return {{lo, lo}, {hi, lo}, {lo, hi}, {hi, hi}};
    case 5: return {{lo, lo}, {hi, lo}, {mid, mid}, {lo, hi}, {hi, hi}};
    case 6: return {{lo, lo}, {hi, lo}, {lo, mid}, {hi, mid}, {lo, hi}, {hi, hi}};
    default: return {};
    }
}

void paintPip(QPainter& p, QPointF c, double r, const QColor& ink)
{
    // A drilled pip: dark, its lower-right wall catching the light.
    QRadialGradient pit(c, r, c + QPointF(-0.9 * r / 3.6, -0.9 * r / 3.6));
    pit.setColorAt(0.0, ink.darker(160));
    pit.setColorAt(0.7, ink);
    pit.setColorAt(1.0, ink.lighter(150));
    p.setPen(Qt::NoPen);
    p.setBrush(pit);
    p.drawEllipse(c, r, r);
}

void paintFace(QPainter& p, int pips, const QImage& backdrop)
{
    // The backdrop is stretched over the whole 40 x 40 face first, so the corners outside the
    // rounded body show the panel.
    p.drawImage(QRectF(0, 0, kDieSize, kDieSize), backdrop);

    const QRectF body(2.5, 2.0, 35.0, 35.0);
    p.setPen(Qt::NoPen);
    // Two translucent shadows offset down and right are drawn before the body, so only their
    // lower-right edges show.
    p.setBrush(QColor(40, 30, 10, 60));
    p.drawRoundedRect(body.translated(1.0, 1.6), 7.5, 7.5);
    p.setBrush(QColor(40, 30, 10, 40));
    p.drawRoundedRect(body.translated(0.5, 0.8).adjusted(-0.5, -0.5, 0.5, 0.5), 8, 8);

    QLinearGradient ivory(body.topLeft(), body.bottomRight());
    ivory.setColorAt(0.0, QColor(255, 255, 252));
    ivory.setColorAt(0.6, QColor(248, 244, 232));
    ivory.setColorAt(1.0, QColor(222, 212, 188));
    p.setBrush(ivory);
    p.setPen(QPen(QColor(128, 112, 84), 0.9));
    p.drawRoundedRect(body, 7.5, 7.5);

    // Rounded edges: a light bevel at top left.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 200), 1.0));
    p.drawRoundedRect(body.adjusted(1.3, 1.3, -1.3, -1.3), 6.2, 6.2);

    const QColor ink(34, 30, 36);
    const QColor ace(196, 26, 30);  // the single pip is traditionally red and larger
    for (QPointF c : pipPlaces(pips)) {
        // All pips are raised half a unit.
        const QPointF at = c + QPointF(0.0, -0.5);
        // A lone pip is red with radius 5.2; the others use the dark ink at 3.6.
        if (pips == 1)
            paintPip(p, at, 5.2, ace);
        else
            paintPip(p, at, 3.6, ink);
    }
}

}  // namespace

QImage paintDie(int pips, double scale, const QImage& backdrop)
{
    // The white fill is fully covered by the backdrop. The lambda captures by reference, which
    // holds because paintOpaque calls it before returning.
    return paintOpaque(QSize(kDieSize, kDieSize), scale, Qt::white,
                       [&](QPainter& p) { paintFace(p, pips, backdrop); });
}

}  // namespace brisko::art
