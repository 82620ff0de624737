// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Draws every picture and synthesises every sound of Brisko Qorva into the
// folder given on the command line. Run at build time on the offscreen platform.

#include <QDir>
#include <QGuiApplication>
#include <QString>

#include <cstdio>
#include <exception>

#include "board_art.h"
#include "board_layout.h"
#include "canvas.h"
#include "dice_art.h"
#include "icon_art.h"
#include "midi.h"
#include "piece_art.h"
#include "sidebar_art.h"
#include "sound_effects.h"
#include "tune.h"

namespace {

using namespace brisko::art;

const char* const kColourFile[kColours] = {"Red", "Blue", "Green", "Yellow"};
const char* const kMarkerFile[kColours] = {"red", "blue", "green", "yellow"};

// Saves a picture of the window definition at 1x and its twin at 2x.
template <typename Paint>
void saveEmbedded(const QString& dir, const QString& name, Paint paint)
{
    savePicture(paint(1.0), dir + "/embedded/" + name + ".png", "PNG");
    savePicture(paint(2.0), dir + "/embedded/" + name + "@2x.png", "PNG");
}

void writePictures(const QString& dir)
{
    const QImage bar1 = paintSideBar(1.0);
    const QImage bar2 = paintSideBar(2.0);
    // Every die lies in the same spot of an identical panel; the first row's
    // spot is the background of all of them.
    const QImage backdrop1 = bar1.copy(dieRectOnBar(0));
    const QRect r = dieRectOnBar(0);
    const QImage backdrop2 = bar2.copy(QRect(r.topLeft() * 2, r.size() * 2));

    for (int pips = 0; pips <= 6; ++pips)
        savePicture(paintDie(pips, 1.0, backdrop1), dir + QString("/Image/dice%1.bmp").arg(pips), "BMP");
    for (int c = 0; c < kColours; ++c)
        savePicture(paintPiece(static_cast<Colour>(c), 1.0), dir + "/Image/" + kColourFile[c] + ".bmp", "BMP");
    savePicture(paintNothing(kSquareSize, 1.0), dir + "/Image/Empty.bmp", "BMP");

    saveEmbedded(dir, "board", [](double s) { return paintBoard(s); });
    saveEmbedded(dir, "bar", [&](double s) { return s == 1.0 ? bar1 : bar2; });
    saveEmbedded(dir, "blank", [](double s) { return paintNothing(kSquareSize, s); });
    saveEmbedded(dir, "die", [&](double s) { return paintDie(1, s, s == 1.0 ? backdrop1 : backdrop2); });
    for (int c = 0; c < kColours; ++c)
        saveEmbedded(dir, kMarkerFile[c], [c](double s) { return paintMarker(static_cast<Colour>(c), s); });
    savePicture(paintIcon(32), dir + "/embedded/icon.png", "PNG");

    for (int n : {32, 48, 64, 128, 256})
        savePicture(paintIcon(n), dir + QString("/icons/hicolor/%1x%1/apps/brisko-qorva.png").arg(n), "PNG");
}

// The browser page's pictures, each at 1x and at 2x for dense screens. Pieces
// and markers keep real transparency there instead of the desktop's key colour.
void writeWebPictures(const QString& dir)
{
    const auto save = [&](const QString& name, const QImage& one, const QImage& two) {
        savePicture(one, dir + "/web/" + name + ".png", "PNG");
        savePicture(two, dir + "/web/" + name + "-2x.png", "PNG");
    };
    const QImage bar1 = paintSideBar(1.0);
    const QImage bar2 = paintSideBar(2.0);
    const QRect r = dieRectOnBar(0);
    const QImage backdrop1 = bar1.copy(r);
    const QImage backdrop2 = bar2.copy(QRect(r.topLeft() * 2, r.size() * 2));

    save("board", paintBoard(1.0), paintBoard(2.0));
    save("bar", bar1, bar2);
    for (int pips = 0; pips <= 6; ++pips)
        save(QString("die%1").arg(pips), paintDie(pips, 1.0, backdrop1), paintDie(pips, 2.0, backdrop2));
    for (int c = 0; c < kColours; ++c) {
        const auto colour = static_cast<Colour>(c);
        save(QString("piece-") + kMarkerFile[c], paintPieceClear(colour, 1.0), paintPieceClear(colour, 2.0));
        save(QString("marker-") + kMarkerFile[c], paintMarkerClear(colour, 1.0), paintMarkerClear(colour, 2.0));
    }
    save("icon", paintIcon(32), paintIcon(64));
}

void writeSounds(const QString& dir)
{
    QDir().mkpath(dir + "/Sound");
    const std::string base = (dir + "/Sound/").toStdString();
    brisko::sound::writeWav(brisko::sound::dieRattle(), base + "dice.wav");
    brisko::sound::writeWav(brisko::sound::woodKnock(), base + "hit.WAV");
    brisko::sound::writeWav(brisko::sound::applause(), base + "clap.wav");
    brisko::music::writeMidi(brisko::music::composeTune(), brisko::music::kTicksPerQuarter, base + "music.mid");
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output folder>\n", argv[0]);
        return 2;
    }
    try {
        const QString dir = QString::fromLocal8Bit(argv[1]);
        writePictures(dir);
        writeWebPictures(dir);
        writeSounds(dir);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "asset generation failed: %s\n", e.what());
        return 1;
    }
    return 0;
}
