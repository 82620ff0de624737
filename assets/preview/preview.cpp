// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Puts the generated pictures together as the main window shows them, with a
// few pieces on the board and the side-bar texts, so the art can be judged as
// a whole: brisko_asset_preview <asset folder> <out.png> [scale]

#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// The asset folder from the first argument; load prefixes every path with it.
QString dir;
// Scale from the optional third argument. Above 1 it selects the @2x embedded images and enlarges
// the output.
double scale = 1.0;

// A missing file is reported but still returned as a null image, so the rest of the picture is
// drawn regardless.
QImage load(const QString& path)
{
    QImage image(dir + "/" + path);
    if (image.isNull())
        std::fprintf(stderr, "cannot load %s\n", qPrintable(path));
    return image.convertToFormat(QImage::Format_ARGB32);
}

// The window removes every pixel of the bottom-left pixel's colour.
QImage keyed(QImage image)
{
    // load has already converted to ARGB32, so the comparison includes alpha. Matching pixels
    // become fully transparent.
    const QRgb key = image.pixel(0, image.height() - 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) == key)
                image.setPixel(x, y, qRgba(0, 0, 0, 0));
    return image;
}

void put(QPainter& p, int left, int top, const QImage& image)
{
    // Dividing by the device pixel ratio makes an @2x image with ratio 2 fill the same logical
    // rectangle as a ratio-1 bitmap.
    p.drawImage(QRectF(left, top, image.width() / image.devicePixelRatio(), image.height() / image.devicePixelRatio()), image);
}

}  // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    // Fewer than two arguments exits with 2 before anything is drawn.
    if (argc < 3)
        return 2;
    dir = QString::fromLocal8Bit(argv[1]);
    if (argc > 3)
        scale = QString(argv[3]).toDouble();
    const QString suffix = scale > 1 ? "@2x" : "";
    // Uses the font file at this path when it loads, and otherwise falls back to the family
    // "sans".
    const int tahoma = QFontDatabase::addApplicationFont("/usr/share/wine/fonts/tahoma.ttf");
    const QString family = tahoma >= 0 ? QFontDatabase::applicationFontFamilies(tahoma).first() : "sans";

    // For example, scale 2 makes a 1280×960 image.
    QImage window(qRound(640 * scale), qRound(480 * scale), QImage::Format_ARGB32);
    window.fill(QColor(128, 128, 0));
    QPainter p(&window);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // From here on every coordinate is in the 640×480 window space, whatever the scale.
    p.scale(scale, scale);

    auto embedded = [&](const QString& name) {
        QImage image = load("embedded/" + name + suffix + ".png");
        image.setDevicePixelRatio(scale);
        return image;
    };
    put(p, 0, 0, embedded("board"));
    put(p, 480, 0, embedded("bar"));

    const QImage red = keyed(load("Image/Red.bmp"));
    const QImage blue = keyed(load("Image/Blue.bmp"));
    const QImage green = keyed(load("Image/Green.bmp"));
    const QImage yellow = keyed(load("Image/Yellow.bmp"));
    // Yards: Red full, Blue three, Green full, Yellow two.
    for (auto [l, t] : {std::pair{15, 420}, {60, 420}, {60, 375}, {15, 375}})
        put(p, l, t, red);
    for (auto [l, t] : {std::pair{419, 15}, {374, 15}, {419, 60}})
        put(p, l, t, blue);
    for (auto [l, t] : {std::pair{15, 60}, {60, 60}, {15, 15}, {60, 15}})
        put(p, l, t, green);
    for (auto [l, t] : {std::pair{419, 375}, {374, 420}})
        put(p, l, t, yellow);
    // On the track and in homes.
    put(p, 172, 342, blue);       // Image3
    put(p, 95, 172, yellow);      // Image13
    put(p, 263, 93, yellow);      // Image23
    put(p, 342, 263, blue);       // Image33
    put(p, 218, 131, blue);       // BluePlace3
    put(p, 381, 218, yellow);     // YellowPlace1
    put(p, 173, 53, green);       // Image18

    const char* markers[4] = {"red", "blue", "green", "yellow"};
    const int markerTop[4] = {250, 307, 363, 420};
    const int dieTop[4] = {242, 298, 356, 412};
    for (int i = 0; i < 4; ++i) {
        put(p, 486, markerTop[i], keyed(embedded(markers[i])));
        // Die bitmaps are picked by index: i=0 gives dice0, and the others give dice2, dice4 and
        // dice6.
        put(p, 585, dieTop[i], load(QString("Image/dice%1.bmp").arg(i == 0 ? 0 : i * 2)));
    }

    QFont small(family);
    small.setPixelSize(11);
    QFont name(family);
    name.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(128, 128, 0));
    // Left and top corners of the "Player n" labels, in the order Red, Blue, Green, Yellow.
    const int labels[4][2] = {{23, 356}, {381, 109}, {23, 109}, {381, 356}};
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(labels[i][0], labels[i][1], 80, 13), Qt::AlignLeft | Qt::AlignTop, QString("Player %1").arg(i + 1));
    p.setPen(Qt::black);
    p.setFont(name);
    const int nameTop[4] = {254, 311, 369, 422};
    const char* names[4] = {"Anna", "Computer", "Player3", "Boris"};
    for (int i = 0; i < 4; ++i)
        p.drawText(QRect(511, nameTop[i], 80, 16), Qt::AlignLeft | Qt::AlignTop, names[i]);
    p.setFont(small);
    p.drawText(QRect(521, 171, 100, 13), Qt::AlignLeft | Qt::AlignTop, "Automatic Rolling");
    p.drawText(QRect(492, 198, 136, 28), Qt::AlignCenter, "Roll Dice");
    p.setPen(QColor(128, 128, 128));
    p.setBrush(Qt::white);
    // The half-pixel corners centre a one-pixel outline on whole pixels at scale 1.
    p.drawRect(QRectF(504.5, 171.5, 13, 13));
    p.end();
    // QImage::save chooses the file format from the suffix of the output path.
    window.save(QString::fromLocal8Bit(argv[2]));
    return 0;
}
