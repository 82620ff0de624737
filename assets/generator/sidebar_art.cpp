// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "sidebar_art.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainterPath>
#include <QRadialGradient>

#include "board_layout.h"
#include "canvas.h"
#include "fonts.h"
#include "noise.h"
#include "palette.h"

namespace brisko::art {

using namespace brisko::gen;

namespace {

// A fine linen weave over the olive gradient.
void paintCloth(QImage& image, double scale)
{
    // Writes device pixels straight into the scan lines as QRgb, so the image must be 32-bit RGB;
    // positions are divided by scale so the weave keeps its logical size at any scale, and each
    // row's base colour blends from bar top to bar bottom.
    const double h = image.height();
    for (int y = 0; y < image.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(image.scanLine(y));
        const QColor base = mix(kBarTop, kBarBottom, y / h);
        const double dy = (y + 0.5) / scale;
        for (int x = 0; x < image.width(); ++x) {
            const double dx = (x + 0.5) / scale;
            // One noise stretched along y and one along x make crossing threads; their sum lies in
            // [0, 2], so subtracting 1 centres it, and the weave then moves a channel by up to 7
            // and the cloud by up to 5.
            const double weave = valueNoise(dx / 1.6, dy / 14.0, 71) + valueNoise(dx / 14.0, dy / 1.6, 72);
            const double cloud = fractalNoise(dx / 60.0, dy / 60.0, 3, 73);
            const double shade = (weave - 1.0) * 7.0 + (cloud - 0.5) * 10.0;
            // Blue takes only 0.6 of the shade, and each channel is clamped to 0..255.
            row[x] = qRgb(qBound(0, qRound(base.red() + shade), 255),
                          qBound(0, qRound(base.green() + shade), 255),
                          qBound(0, qRound(base.blue() + shade * 0.6), 255));
        }
    }
}

void paintEdgeShadow(QPainter& p)
{
    // A 7-pixel dark fade down the full height of the left edge, in logical pixels because the
    // painter is already scaled.
    QLinearGradient edge(0, 0, 7, 0);
    edge.setColorAt(0.0, QColor(20, 22, 0, 150));
    edge.setColorAt(1.0, QColor(20, 22, 0, 0));
    p.fillRect(QRectF(0, 0, 7, 480), edge);
}

void paintTitleLine(QPainter& p, const QString& text, double baseline, double pixelSize)
{
    // The text becomes a path so it can take a gradient fill and an outline; its box at the origin
    // gives the shift that centres it on the bar, and baseline sets its height.
    const QFont font = titleFont(qRound(pixelSize));
    QPainterPath path;
    path.addText(0, 0, font, text);
    const QRectF box = path.boundingRect();
    path.translate(kBarWidth / 2.0 - box.center().x(), baseline);
    const QRectF r = path.boundingRect();

    // Soft shadow from several offset copies.
    p.setPen(Qt::NoPen);
    // Four faint copies at growing offsets overlap most near the letters, so the shadow is darkest
    // beside the text and fades outward.
    for (int i = 4; i >= 1; --i) {
        p.setBrush(QColor(16, 14, 0, 34));
        p.drawPath(path.translated(0.8 * i, 1.0 * i));
    }

    // The gradient spans the placed path's bounds, running from the top to the bottom of the
    // letters; the close stops at 0.45 and 0.55 make a bright band.
    QLinearGradient gold(r.topLeft(), r.bottomLeft());
    gold.setColorAt(0.0, QColor(255, 250, 200));
    gold.setColorAt(0.45, QColor(252, 214, 92));
    gold.setColorAt(0.55, QColor(236, 178, 40));
    gold.setColorAt(1.0, QColor(196, 120, 20));
    p.setBrush(gold);
    p.setPen(QPen(QColor(70, 40, 6), 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);

    // A thin inner light along the top edges of the letters.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 235, 110), 0.6));
    p.drawPath(path.translated(-0.3, -0.5));
}

void paintOrnament(QPainter& p, double y)
{
    // A rule with the four colours' balls on it: the family of the game in one line.
    QLinearGradient rule(14, y, 146, y);
    // Transparent at both ends and strongest in the middle; 14 to 146 is centred on x = 80.
    rule.setColorAt(0.0, QColor(236, 190, 70, 0));
    rule.setColorAt(0.5, QColor(236, 190, 70, 220));
    rule.setColorAt(1.0, QColor(236, 190, 70, 0));
    p.setPen(QPen(QBrush(rule), 1.2));
    p.drawLine(QPointF(14, y), QPointF(146, y));

    const Colour order[4] = {Red, Blue, Green, Yellow};
    for (int i = 0; i < 4; ++i) {
        const ColourSet& set = colourSets()[order[i]];
        // i - 1.5 spreads the four balls to -25.5, -8.5, 8.5 and 25.5 around x = 80, each drawn
        // over an offset shadow.
        const QPointF c(80 + (i - 1.5) * 17.0, y);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, 70));
        p.drawEllipse(c + QPointF(0.8, 1.0), 5.2, 5.2);
        QRadialGradient ball(c, 5.0, c + QPointF(-1.6, -1.8));
        ball.setColorAt(0.0, mix(set.light, Qt::white, 0.4));
        ball.setColorAt(0.6, set.piece);
        ball.setColorAt(1.0, mix(set.piece, set.dark, 0.6));
        p.setBrush(ball);
        p.setPen(QPen(withAlpha(set.dark, 180), 0.6));
        p.drawEllipse(c, 4.8, 4.8);
    }
}

void paintTitle(QPainter& p)
{
    paintTitleLine(p, QStringLiteral("Brisko"), 60, 39);
    paintTitleLine(p, QStringLiteral("Qorva"), 108, 39);
    paintOrnament(p, 140);
}

void paintRaisedPanel(QPainter& p, const QRectF& r, double radius)
{
    p.setPen(Qt::NoPen);
    // Shadow first, then the framed gradient body, then an inner white line inset by 1.2 whose
    // radius shrinks by the same amount to stay concentric.
    p.setBrush(QColor(10, 12, 0, 90));
    p.drawRoundedRect(r.translated(1.2, 1.6), radius, radius);
    QLinearGradient fill(r.topLeft(), r.bottomLeft());
    fill.setColorAt(0.0, kPanelTop);
    fill.setColorAt(1.0, kPanelBottom);
    p.setBrush(fill);
    p.setPen(QPen(kPanelFrame, 1.0));
    p.drawRoundedRect(r, radius, radius);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, 170), 0.8));
    p.drawRoundedRect(r.adjusted(1.2, 1.2, -1.2, -1.2), radius - 1.2, radius - 1.2);
}

QRectF inWindow(int left, int top, int width, int height)
{
    // Window coordinates become bar coordinates by shifting only x by kBarLeft; y is unchanged, so
    // the bar's top is the window's top.
    return QRectF(left - kBarLeft, top, width, height);
}

void paintRollControls(QPainter& p)
{
    // Strip behind the check box and its caption.
    const QRectF box = inWindow(kAutoRollBox.left, kAutoRollBox.top, 14, 15);
    const QRectF caption = inWindow(kAutoRollLabel.left, kAutoRollLabel.top, 82, 13);
    // One strip covers both box and caption, padded by 9 across and 4.5 up and down.
    const QRectF strip = box.united(caption).adjusted(-9, -4.5, 9, 4.5);
    paintRaisedPanel(p, strip, 5);

    // Frame behind the roll button: a gilt edge so the flat button reads as one.
    const QRectF button = inWindow(kRollButton.left, kRollButton.top, kRollButtonWidth, kRollButtonHeight);
    // The gilt frame sits 3.5 outside the button; the face is inset half a pixel so its 0.8 pen
    // stays inside the button rectangle.
    const QRectF frame = button.adjusted(-3.5, -3.5, 3.5, 3.5);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(10, 12, 0, 90));
    p.drawRoundedRect(frame.translated(1.2, 1.6), 7, 7);
    QLinearGradient gilt(frame.topLeft(), frame.bottomLeft());
    gilt.setColorAt(0.0, QColor(250, 222, 130));
    gilt.setColorAt(1.0, QColor(186, 132, 40));
    p.setBrush(gilt);
    p.setPen(QPen(QColor(90, 60, 14), 1.0));
    p.drawRoundedRect(frame, 7, 7);
    QLinearGradient face(button.topLeft(), button.bottomLeft());
    face.setColorAt(0.0, QColor(255, 252, 238));
    face.setColorAt(0.5, QColor(248, 240, 212));
    face.setColorAt(1.0, QColor(232, 220, 180));
    p.setBrush(face);
    p.setPen(QPen(QColor(150, 116, 50), 0.8));
    p.drawRoundedRect(button.adjusted(0.5, 0.5, -0.5, -0.5), 4.5, 4.5);
}

void paintPlayerPanels(QPainter& p)
{
    for (int k = 0; k < kColours; ++k) {
        const int top = kDieTop[k];
        // Each panel leaves 3 pixels at both bar edges and reaches 5 above and below the die.
        const QRectF panel(3, top - 5, kBarWidth - 6, kDieSize + 10);
        paintRaisedPanel(p, panel, 9);

        // Shallow well under the die.
        const QRectF well = QRectF(dieRectOnBar(k)).adjusted(-2.5, -2.5, 2.5, 2.5);
        // The well is 2.5 larger all round than the die rectangle, the same one the die pictures
        // copy their background from.
        p.setPen(QPen(QColor(150, 124, 70, 160), 0.8));
        p.setBrush(QColor(200, 184, 140, 90));
        p.drawRoundedRect(well, 8, 8);

        // Round socket under the turn marker.
        const QPointF socket(kMarkerLeft - kBarLeft + kMarkerSize / 2.0, kMarkerTop[k] + kMarkerSize / 2.0);
        // The focus sits down and right, opposite the top-left light of the pieces, so the socket
        // reads as a dip.
        QRadialGradient dip(socket, 12.4, socket + QPointF(2.0, 2.5));
        dip.setColorAt(0.0, kMarkerSocket.lighter(104));
        dip.setColorAt(0.8, kMarkerSocket);
        dip.setColorAt(1.0, kMarkerSocket.darker(118));
        p.setBrush(dip);
        p.setPen(QPen(QColor(150, 124, 70, 150), 0.8));
        p.drawEllipse(socket, 12.2, 12.2);
    }
}

}  // namespace

QRect dieRectOnBar(int player)
{
    // Uses the same kBarLeft shift as inWindow, so a die at kDieLeft in the window covers exactly
    // this rectangle of the bar.
    return QRect(kDieLeft - kBarLeft, kDieTop[player], kDieSize, kDieSize);
}

QImage paintSideBar(double scale)
{
    QImage image(qRound(kBarWidth * scale), qRound(kBoardSize * scale), QImage::Format_RGB32);
    // The cloth goes down before the painter opens because it writes raw pixels; the painter is
    // then scaled so every later layer works in logical pixels, each one painted over those before
    // it.
    paintCloth(image, scale);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.scale(scale, scale);
    paintEdgeShadow(p);
    paintTitle(p);
    paintRollControls(p);
    paintPlayerPanels(p);
    p.end();
    return image;
}

}  // namespace brisko::art
