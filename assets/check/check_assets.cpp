// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Checks the generated assets against what the program relies on: sizes that
// fix the window's layout, the one-colour backgrounds that transparency
// removes, die faces with the right number of pips, the board's holes under
// the squares, playable sounds and a tune of the right shape.
// Usage: brisko_asset_check <asset folder>

#include <QFile>
#include <QImage>
#include <QString>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Counts every fail() call across all checks. Checks go on after a failure, so one run reports
// every problem, and main turns any non-zero count into exit status 1.
int failures = 0;

// Counts the failure and prints it to stderr with the asset's path first. Checks write `return
// fail(...)` when the later tests on that asset would only repeat the same problem.
void fail(const QString& what, const QString& why)
{
    ++failures;
    std::fprintf(stderr, "FAIL %s: %s\n", qPrintable(what), qPrintable(why));
}

// The asset folder from the command line. picture() and bytes() put it in front of every relative
// path, so main sets it before any check runs.
QString dir;

// A null result both records a failure and tells the caller to skip the remaining checks on that
// asset.
QImage picture(const QString& path)
{
    QImage image(dir + "/" + path);
    if (image.isNull())
        fail(path, "missing or not a readable picture");
    return image;
}

// Reads the whole file relative to dir. When the file cannot be opened it records a failure and
// returns an empty array, and checkWav and checkMidi stop on an empty result without a further
// message.
QByteArray bytes(const QString& path)
{
    QFile f(dir + "/" + path);
    if (!f.open(QIODevice::ReadOnly)) {
        fail(path, "missing");
        return {};
    }
    return f.readAll();
}

// Reads n bytes as a little-endian unsigned value, with n at most 4. The loop runs from the
// highest byte down so it ends up most significant: bytes 0x18 0x00 give 24. There is no bounds
// check, so the caller must keep at + n within b.
std::uint32_t le(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Big-endian counterpart, used for MIDI: bytes 0x00 0x00 0x00 0x06 give 6. Like le(), the caller
// must keep the range inside b.
std::uint32_t be(const QByteArray& b, int at, int n)
{
    std::uint32_t v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | static_cast<std::uint8_t>(b[at + i]);
    return v;
}

// Returns false at the first pixel whose alpha is below 255. An image with no alpha channel counts
// as opaque without being scanned.
bool opaque(const QImage& image)
{
    if (!image.hasAlphaChannel())
        return true;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 255)
                return false;
    return true;
}

// --- pictures --------------------------------------------------------------

enum class Kind {
    Opaque,  // drawn as it is
    Keyed,   // a shape on a one-colour background that the window removes
    Flat,    // a single colour, so it shows nothing when drawn transparently
    Clear,   // a shape with real transparency around it, for the browser
    Icon,    // may have transparent corners, but a solid middle
};

// One row of the expected-asset table: a path relative to dir, the exact pixel size and the Kind
// that selects the extra checks.
struct ExpectedPicture {
    QString path;
    int width;
    int height;
    Kind kind;
};

// The key-coloured background must be one region connected to the border:
// a pixel of key colour inside the shape would be punched out as a hole.
void checkKeyed(const QString& path, const QImage& image)
{
    const int w = image.width(), h = image.height();
    // The bottom-left pixel defines the key colour. Every border pixel must match it, and that
    // same corner seeds the flood fill, so the whole border ring belongs to the outside region.
    const QRgb key = image.pixel(0, h - 1);
    for (int x = 0; x < w; ++x)
        if (image.pixel(x, 0) != key || image.pixel(x, h - 1) != key)
            return fail(path, "background is not one colour along the top and bottom edges");
    for (int y = 0; y < h; ++y)
        if (image.pixel(0, y) != key || image.pixel(w - 1, y) != key)
            return fail(path, "background is not one colour along the left and right edges");

    // One flag per pixel, indexed y * w + x. The start pixel is marked before the loop so it is
    // never pushed twice.
    std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
    std::vector<std::pair<int, int>> todo{{0, h - 1}};
    seen[static_cast<std::size_t>((h - 1) * w)] = 1;
    int outside = 0;
    // An iterative 4-connected flood fill over key-coloured pixels, using an explicit stack rather
    // than recursion, that counts every pixel reachable from the border.
    while (!todo.empty()) {
        auto [x, y] = todo.back();
        todo.pop_back();
        ++outside;
        const int dx[4] = {1, -1, 0, 0}, dy[4] = {0, 0, 1, -1};
        for (int i = 0; i < 4; ++i) {
            const int nx = x + dx[i], ny = y + dy[i];
            if (nx < 0 || ny < 0 || nx >= w || ny >= h)
                continue;
            auto& s = seen[static_cast<std::size_t>(ny * w + nx)];
            if (!s && image.pixel(nx, ny) == key) {
                s = 1;
                todo.emplace_back(nx, ny);
            }
        }
    }
    // Key-coloured pixels the fill did not reach are enclosed by the shape. For example, 1250 key
    // pixels of which 1200 were reached reports 50 inside.
    int keyPixels = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            keyPixels += image.pixel(x, y) == key;
    if (keyPixels != outside)
        fail(path, QString("%1 pixels of the key colour lie inside the shape").arg(keyPixels - outside));
    // The shape share is the fraction of pixels that are not the key colour. A 43 x 43 picture has
    // 1849 pixels, so at least 648 of them must belong to the shape.
    const double shapeShare = 1.0 - static_cast<double>(keyPixels) / (w * h);
    if (shapeShare < 0.35)
        fail(path, QString("the shape covers only %1% of the picture").arg(qRound(shapeShare * 100)));
    // A shape with the key colour at its centre, such as a ring, passes the enclosure test, so the
    // centre is checked on its own.
    if (image.pixel(w / 2, h / 2) == key)
        fail(path, "the centre is transparent");
}

// Compares every pixel with the top-left one and stops at the first difference with a single
// failure.
void checkFlat(const QString& path, const QImage& image)
{
    const QRgb first = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != first)
                return fail(path, "is not a single colour");
}

// The browser draws these over the board as they are: nothing may show
// outside the shape, the shape itself must be solid, and its edge soft.
void checkClear(const QString& path, const QImage& image)
{
    const int w = image.width(), h = image.height();
    const std::pair<int, int> corners[] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
    // The four corners must be fully transparent. One non-clear corner ends this picture's checks.
    for (const auto& [x, y] : corners)
        if (qAlpha(image.pixel(x, y)) != 0)
            return fail(path, "a corner is not transparent");
    if (qAlpha(image.pixel(w / 2, h / 2)) != 255)
        fail(path, "the centre is not solid");
    // Counts pixels with partial alpha. At least one per pixel of width is needed: 43 for a
    // 43-pixel piece, 86 for its 2x form.
    int soft = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int a = qAlpha(image.pixel(x, y));
            soft += a > 0 && a < 255;
        }
    if (soft < w)
        fail(path, QString("only %1 pixels are partly covered; the edge is jagged").arg(soft));
}

void checkPicture(const ExpectedPicture& want)
{
    const QImage image = picture(want.path);
    if (image.isNull())
        return;
    // A wrong size ends the checks for this picture, so none of the pixel tests run on unexpected
    // geometry.
    if (image.width() != want.width || image.height() != want.height)
        return fail(want.path, QString("is %1 x %2, expected %3 x %4")
                                   .arg(image.width()).arg(image.height()).arg(want.width).arg(want.height));
    if (want.path.endsWith(".bmp")) {
        const QByteArray b = bytes(want.path);
        // A Windows bitmap has a 14-byte file header and a 40-byte info header, 54 bytes together.
        // Bits per pixel is the 2-byte little-endian field at offset 28.
        if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || le(b, 28, 2) != 24)
            fail(want.path, "is not a 24-bit Windows bitmap");
    }
    // Only Icon and Clear pictures may carry transparency. Every other kind must be fully opaque.
    if (want.kind != Kind::Icon && want.kind != Kind::Clear && !opaque(image))
        fail(want.path, "has transparent pixels; the window expects opaque pictures");
    if (want.kind == Kind::Icon && qAlpha(image.pixel(image.width() / 2, image.height() / 2)) != 255)
        fail(want.path, "is not solid in the middle");
    // Conversion gives one pixel format whatever the file held, so the exact QRgb comparisons in
    // checkKeyed and checkFlat are not upset by alpha. Clear pictures go to ARGB32 so that qAlpha
    // reads their real alpha.
    if (want.kind == Kind::Keyed)
        checkKeyed(want.path, image.convertToFormat(QImage::Format_RGB32));
    if (want.kind == Kind::Clear)
        checkClear(want.path, image.convertToFormat(QImage::Format_ARGB32));
    if (want.kind == Kind::Flat)
        checkFlat(want.path, image.convertToFormat(QImage::Format_RGB32));
}

std::vector<ExpectedPicture> expectedPictures()
{
    std::vector<ExpectedPicture> pictures;
    for (int k = 0; k <= 6; ++k)
        pictures.push_back({QString("Image/dice%1.bmp").arg(k), 40, 40, Kind::Opaque});
    for (const char* c : {"Red", "Blue", "Green", "Yellow"})
        pictures.push_back({QString("Image/%1.bmp").arg(c), 43, 43, Kind::Keyed});
    pictures.push_back({"Image/Empty.bmp", 43, 43, Kind::Flat});
    for (int s : {1, 2}) {
        const QString suffix = s == 2 ? "@2x" : "";
        pictures.push_back({"embedded/board" + suffix + ".png", 480 * s, 480 * s, Kind::Opaque});
        pictures.push_back({"embedded/bar" + suffix + ".png", 160 * s, 480 * s, Kind::Opaque});
        pictures.push_back({"embedded/blank" + suffix + ".png", 43 * s, 43 * s, Kind::Flat});
        pictures.push_back({"embedded/die" + suffix + ".png", 40 * s, 40 * s, Kind::Opaque});
        for (const char* c : {"red", "blue", "green", "yellow"})
            pictures.push_back({QString("embedded/%1%2.png").arg(c, suffix), 25 * s, 25 * s, Kind::Keyed});
    }
    pictures.push_back({"embedded/icon.png", 32, 32, Kind::Icon});
    for (int s : {1, 2}) {
        const QString suffix = s == 2 ? "-2x" : "";
        pictures.push_back({"web/board" + suffix + ".png", 480 * s, 480 * s, Kind::Opaque});
        pictures.push_back({"web/bar" + suffix + ".png", 160 * s, 480 * s, Kind::Opaque});
        for (int k = 0; k <= 6; ++k)
            pictures.push_back({QString("web/die%1%2.png").arg(k).arg(suffix), 40 * s, 40 * s, Kind::Opaque});
        for (const char* c : {"red", "blue", "green", "yellow"}) {
            pictures.push_back({QString("web/piece-%1%2.png").arg(c, suffix), 43 * s, 43 * s, Kind::Clear});
            pictures.push_back({QString("web/marker-%1%2.png").arg(c, suffix), 25 * s, 25 * s, Kind::Clear});
        }
        pictures.push_back({"web/icon" + suffix + ".png", 32 * s, 32 * s, Kind::Icon});
    }
    // `%1` appears twice, so both places take n: "icons/hicolor/64x64/apps/brisko-qorva.png".
    for (int n : {32, 48, 64, 128, 256})
        pictures.push_back({QString("icons/hicolor/%1x%1/apps/brisko-qorva.png").arg(n), n, n, Kind::Icon});
    return pictures;
}

// Mean colour of a small box.
QColor sample(const QImage& image, double cx, double cy, int half = 1)
{
    // Averages a box of (2 * half + 1) squared pixels around the rounded point: half 1 gives 3 x 3
    // = 9 pixels, and half 0 reads one pixel. There is no bounds check, so callers keep the box
    // inside the image. The integer division truncates.
    int r = 0, g = 0, b = 0, n = 0;
    for (int y = qRound(cy) - half; y <= qRound(cy) + half; ++y)
        for (int x = qRound(cx) - half; x <= qRound(cx) + half; ++x) {
            const QRgb p = image.pixel(x, y);
            r += qRed(p), g += qGreen(p), b += qBlue(p), ++n;
        }
    return QColor(r / n, g / n, b / n);
}

enum class Hue { White, Red, Blue, Green, Yellow };

// Sorts a colour into a rough hue by fixed channel margins. For example, (200, 60, 50) counts as
// red because 200 > 110 and 200 > 100. White needs every channel above 215 and a spread under 30.
bool looksLike(const QColor& c, Hue hue)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    switch (hue) {
    case Hue::White: return std::min({r, g, b}) > 215 && std::max({r, g, b}) - std::min({r, g, b}) < 30;
    case Hue::Red: return r > g + 50 && r > b + 50;
    case Hue::Blue: return b > r + 50 && b > g + 20;
    case Hue::Green: return g > r + 30 && g > b + 30;
    case Hue::Yellow: return r > b + 80 && g > b + 60 && std::abs(r - g) < 60;
    }
    return false;
}

const char* hueName(Hue h)
{
    // The order must match the Hue enumerators, because the enum value is used as the index.
    static const char* names[] = {"white", "red", "blue", "green", "yellow"};
    return names[static_cast<int>(h)];
}

// Every piece picture is the colour it stands for.
void checkPieceColours()
{
    const std::pair<const char*, Hue> pieces[] = {
        {"Image/Red.bmp", Hue::Red}, {"Image/Blue.bmp", Hue::Blue},
        {"Image/Green.bmp", Hue::Green}, {"Image/Yellow.bmp", Hue::Yellow},
        {"embedded/red.png", Hue::Red}, {"embedded/blue.png", Hue::Blue},
        {"embedded/green.png", Hue::Green}, {"embedded/yellow.png", Hue::Yellow},
        {"web/piece-red.png", Hue::Red}, {"web/piece-blue.png", Hue::Blue},
        {"web/piece-green.png", Hue::Green}, {"web/piece-yellow.png", Hue::Yellow},
        {"web/piece-red-2x.png", Hue::Red}, {"web/piece-blue-2x.png", Hue::Blue},
        {"web/piece-green-2x.png", Hue::Green}, {"web/piece-yellow-2x.png", Hue::Yellow},
        {"web/marker-red.png", Hue::Red}, {"web/marker-blue.png", Hue::Blue},
        {"web/marker-green.png", Hue::Green}, {"web/marker-yellow.png", Hue::Yellow},
    };
    for (const auto& [path, hue] : pieces) {
        const QImage image = picture(path);
        if (image.isNull())
            continue;
        // Halfway out from the centre toward the lower right, away from the highlight.
        const QColor c = sample(image, image.width() * 0.68, image.height() * 0.68);
        if (!looksLike(c, hue))
            fail(path, QString("body colour %1 does not read as %2").arg(c.name(), hueName(hue)));
    }
}

// Counts the dark pips on the face of a die (8-connected blobs).
int countPips(const QImage& die)
{
    // Only the band from 6/40 to 34/40 of the width is searched, which keeps the die's border and
    // corners out of the count. That is 6 to 33 for 40 px and 12 to 67 for 80 px. Width bounds
    // both axes because every face is square.
    const int w = die.width();
    const int lo = w * 6 / 40, hi = w * 34 / 40;
    // A pixel counts as part of a pip when its grey level is below 150.
    auto dark = [&](int x, int y) { return qGray(die.pixel(x, y)) < 150; };
    std::set<std::pair<int, int>> seen;
    int blobs = 0;
    for (int y = lo; y < hi; ++y)
        for (int x = lo; x < hi; ++x) {
            // Each unvisited dark pixel starts a new blob, and an 8-connected fill marks every
            // dark pixel joined to it, so one pip is counted once.
            if (!dark(x, y) || seen.count({x, y}))
                continue;
            int size = 0;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen.insert({x, y});
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                ++size;
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < lo || ny < lo || nx >= hi || ny >= hi || seen.count({nx, ny}) || !dark(nx, ny))
                            continue;
                        seen.insert({nx, ny});
                        todo.emplace_back(nx, ny);
                    }
            }
            // Blobs under 4 pixels are treated as specks and not counted.
            if (size >= 4)
                ++blobs;
        }
    return blobs;
}

void checkDice()
{
    // The blank face 0 must show no blob at all. The embedded die must show one pip at both
    // scales.
    const std::pair<QString, int> faces[] = {
        {"Image/dice0.bmp", 0}, {"Image/dice1.bmp", 1}, {"Image/dice2.bmp", 2}, {"Image/dice3.bmp", 3},
        {"Image/dice4.bmp", 4}, {"Image/dice5.bmp", 5}, {"Image/dice6.bmp", 6},
        {"embedded/die.png", 1}, {"embedded/die@2x.png", 1},
    };
    // The fixed table is copied into a vector so the web faces can be appended. arg(k).arg(suffix)
    // gives names like "web/die3-2x.png".
    std::vector<std::pair<QString, int>> all(std::begin(faces), std::end(faces));
    for (int k = 0; k <= 6; ++k)
        for (const char* suffix : {"", "-2x"})
            all.emplace_back(QString("web/die%1%2.png").arg(k).arg(suffix), k);
    for (const auto& [path, pips] : all) {
        const QImage die = picture(path);
        if (die.isNull())
            continue;
        // A missing picture was already reported by picture(), and is reported again here and by
        // each check that loads it.
        const int n = countPips(die);
        if (n != pips)
            fail(path, QString("shows %1 pips, expected %2").arg(n).arg(pips));
    }
}

// --- board ----------------------------------------------------------------

struct Pos {
    // Top-left corner of a square in the board's 1x pixel coordinates. The checks below take the
    // square's centre as left + 21.5.
    int left, top;
};

// The forty track squares in order of play. kEntries indexes into this table.
const Pos kTrack[40] = {
    {172, 420}, {172, 380}, {172, 342}, {172, 303}, {173, 263}, {133, 263}, {94, 263},  {56, 263},
    {16, 263},  {15, 218},  {16, 172},  {57, 172},  {95, 172},  {134, 172}, {173, 172}, {173, 131},
    {173, 93},  {173, 53},  {173, 14},  {218, 14},  {262, 14},  {263, 54},  {263, 93},  {262, 132},
    {263, 172}, {303, 172}, {343, 172}, {382, 172}, {420, 172}, {419, 218}, {419, 263}, {381, 263},
    {342, 263}, {302, 263}, {262, 263}, {262, 303}, {262, 342}, {262, 380}, {262, 420}, {217, 420},
};
// Rows follow kColourHue: Red, Blue, Green, Yellow. kYard uses the same row order.
const Pos kHome[4][4] = {
    {{217, 380}, {217, 342}, {217, 303}, {217, 263}},
    {{218, 53}, {217, 94}, {218, 131}, {218, 172}},
    {{56, 218}, {94, 218}, {133, 218}, {172, 218}},
    {{381, 218}, {342, 218}, {302, 218}, {262, 218}},
};
const Pos kYard[4][4] = {
    {{15, 420}, {60, 420}, {60, 375}, {15, 375}},
    {{419, 15}, {374, 15}, {419, 60}, {374, 60}},
    {{15, 60}, {60, 60}, {15, 15}, {60, 15}},
    {{419, 375}, {419, 420}, {374, 420}, {374, 375}},
};
const Hue kColourHue[4] = {Hue::Red, Hue::Blue, Hue::Green, Hue::Yellow};

// First track square of each colour and the way play leaves it on screen.
struct Entry {
    int track;  // index into kTrack
    // One step of play on screen. For Red, from kTrack[0] at top 420 to kTrack[1] at top 380, that
    // is dy = -1.
    int dx, dy;
};
const Entry kEntries[4] = {{0, 0, -1}, {20, 0, 1}, {10, 1, 0}, {30, -1, 0}};

void checkBoard(const QString& path, int s)
{
    const QImage board = picture(path);
    // A missing or wrongly sized board was already reported by checkPicture, so the board is
    // skipped without a further message.
    if (board.isNull() || board.width() != 480 * s)
        return;
    auto hole = [&](Pos p, Hue hue, const QString& what) {
        // Below right of the centre: clear of the arrows and the inner shadow.
        const QColor c = sample(board, (p.left + 21.5 + 7) * s, (p.top + 21.5 + 7) * s, s);
        if (!looksLike(c, hue))
            fail(path, QString("%1 has colour %2 under it, expected %3").arg(what, c.name(), hueName(hue)));
    };
    for (int k = 0; k < 40; ++k)
        hole(kTrack[k], Hue::White, QString("Image%1").arg(k + 1));
    const char* names[4] = {"Red", "Blue", "Green", "Yellow"};
    for (int c = 0; c < 4; ++c)
        for (int i = 0; i < 4; ++i) {
            hole(kHome[c][i], kColourHue[c], QString("%1Place%2").arg(names[c]).arg(i + 1));
            hole(kYard[c][i], kColourHue[c], QString("%1%2").arg(names[c]).arg(i + 1));
        }
    // The arrow's head is wide just ahead of the centre; its shaft narrow just behind.
    for (int c = 0; c < 4; ++c) {
        const Entry& e = kEntries[c];
        const Pos p = kTrack[e.track];
        const double cx = p.left + 21.5, cy = p.top + 21.5;
        for (int side : {-1, 1}) {
            // (sx, sy) is the direction of play turned a quarter turn, 5.5 px to one side. Red at
            // kTrack[0], with centre (193.5, 441.5), checks (188, 439) ahead and (188, 444) behind
            // for side -1. At 2.5 px ahead the head is wider than 5.5 px, while the shaft behind
            // is only 3 px each side, so that point should be the white floor.
            const double sx = -e.dy * side * 5.5, sy = e.dx * side * 5.5;
            const QColor ahead = sample(board, (cx + e.dx * 2.5 + sx) * s, (cy + e.dy * 2.5 + sy) * s, 0);
            const QColor behind = sample(board, (cx - e.dx * 2.5 + sx) * s, (cy - e.dy * 2.5 + sy) * s, 0);
            if (!looksLike(ahead, kColourHue[c]) || !looksLike(behind, Hue::White)) {
                fail(path, QString("the arrow on Image%1 does not point along the direction of play").arg(e.track + 1));
                // One failing side is enough, so each arrow is reported at most once.
                break;
            }
        }
    }
    // The window writes the board name labels in olive here.
    const Pos labels[4] = {{23, 356}, {381, 109}, {23, 109}, {381, 356}};
    // Every pixel of a 50 x 13 logical box must have grey level 170 or more. The first dark pixel
    // ends the whole board check.
    for (const Pos& l : labels)
        for (int y = l.top * s; y < (l.top + 13) * s; ++y)
            for (int x = l.left * s; x < (l.left + 50) * s; ++x)
                if (qGray(board.pixel(x, y)) < 170)
                    return fail(path, QString("the label place at %1,%2 is not light").arg(l.left).arg(l.top));
}

// --- sounds ---------------------------------------------------------------

struct ExpectedSound {
    QString path;
    // Allowed playing time in seconds, inclusive at both ends.
    double minSeconds, maxSeconds;
};

void checkWav(const ExpectedSound& want)
{
    const QByteArray b = bytes(want.path);
    if (b.isEmpty())
        return;
    // 44 bytes is the smallest header with a RIFF header, a fmt chunk and a data chunk header.
    if (b.size() < 44 || b.left(4) != "RIFF" || b.mid(8, 4) != "WAVE")
        return fail(want.path, "is not a RIFF/WAVE file");
    // The RIFF size field counts everything after its own first 8 bytes.
    if (le(b, 4, 4) + 8 != static_cast<std::uint32_t>(b.size()))
        fail(want.path, "RIFF size does not match the file");
    int at = 12;
    int channels = 0, rate = 0, bits = 0, format = 0;
    const char* data = nullptr;
    std::uint32_t dataBytes = 0;
    // Walks the chunks from offset 12. Each chunk is a 4-byte id, a 4-byte little-endian size and
    // a payload padded to even length, so a 17-byte chunk advances 8 + 18 = 26.
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        const std::uint32_t size = le(b, at + 4, 4);
        // Fields of the fmt chunk: format tag at +8, channels at +10, sample rate at +12 and bits
        // per sample at +22.
        if (id == "fmt " && at + 24 <= b.size()) {
            format = static_cast<int>(le(b, at + 8, 2));
            channels = static_cast<int>(le(b, at + 10, 2));
            rate = static_cast<int>(le(b, at + 12, 4));
            bits = static_cast<int>(le(b, at + 22, 2));
        } else if (id == "data") {
            // A pointer into b, valid only while b lives. If more than one data chunk appears, the
            // last one wins.
            data = b.constData() + at + 8;
            dataBytes = size;
        }
        at += 8 + static_cast<int>(size + (size & 1));
    }
    // Only 16-bit PCM (tag 1), mono or stereo, at one of the two rates is accepted. Later steps
    // divide by rate and channels, so they rely on this check passing first.
    if (format != 1 || bits != 16 || (rate != 44100 && rate != 22050) || channels < 1 || channels > 2)
        return fail(want.path, QString("format %1, %2 bit, %3 Hz, %4 channels: expected 16-bit PCM at 44100 or 22050 Hz")
                                   .arg(format).arg(bits).arg(rate).arg(channels));
    // The data chunk must end inside the file before any sample is read.
    if (!data || static_cast<qsizetype>(data - b.constData() + dataBytes) > b.size())
        return fail(want.path, "data chunk missing or truncated");
    // Each frame holds one 2-byte sample per channel. For example, 88200 bytes of stereo is 22050
    // frames, which is 0.5 s at 44100 Hz.
    const std::size_t frames = dataBytes / (2u * channels);
    const double seconds = static_cast<double>(frames) / rate;
    if (seconds < want.minSeconds || seconds > want.maxSeconds)
        fail(want.path, QString("lasts %1 s, expected %2 to %3 s").arg(seconds).arg(want.minSeconds).arg(want.maxSeconds));
    // Reads the i-th interleaved sample as a signed 16-bit little-endian value.
    auto sampleAt = [&](std::size_t i) {
        return static_cast<std::int16_t>(static_cast<std::uint8_t>(data[2 * i]) | (static_cast<std::uint8_t>(data[2 * i + 1]) << 8));
    };
    int peak = 0;
    for (std::size_t i = 0; i < frames * channels; ++i)
        peak = std::max(peak, std::abs(static_cast<int>(sampleAt(i))));
    // Peak level relative to 32768. max(peak, 1) keeps log10 away from zero on silence. A peak of
    // 23197 gives about -3.0 dBFS.
    const double peakDb = 20.0 * std::log10(std::max(peak, 1) / 32768.0);
    if (peakDb < -6.0 || peakDb > -1.0)
        fail(want.path, QString("peaks at %1 dBFS, expected about -3").arg(peakDb, 0, 'f', 1));
    // A sound that starts or stops away from zero clicks.
    for (int c = 0; c < channels; ++c)
        if (std::abs(sampleAt(c)) > 330 || std::abs(sampleAt((frames - 1) * channels + c)) > 330)
            fail(want.path, "starts or ends away from silence");
}

// --- music ----------------------------------------------------------------

struct MidiNote {
    // tick is absolute within its track. channel is 0-based, so MIDI channel 10 appears as 9.
    std::uint32_t tick;
    int channel, key;
};

void checkMidi(const QString& path)
{
    const QByteArray b = bytes(path);
    if (b.isEmpty())
        return;
    // The header chunk MThd must carry a length of exactly 6.
    if (b.size() < 14 || b.left(4) != "MThd" || be(b, 4, 4) != 6)
        return fail(path, "is not a Standard MIDI File");
    const int format = static_cast<int>(be(b, 8, 2));
    const int tracks = static_cast<int>(be(b, 10, 2));
    const int division = static_cast<int>(be(b, 12, 2));
    // When the division's high bit is set it means SMPTE timing rather than ticks per quarter
    // note. A zero division would make the time conversion divide by zero.
    if (format != 1 || tracks < 3 || (division & 0x8000) || division == 0)
        return fail(path, QString("format %1 with %2 tracks and division %3: expected format 1, 3 or more tracks, ticks per quarter")
                              .arg(format).arg(tracks).arg(division));

    // Reads past the end give 0, so a damaged file fails its checks instead of crashing.
    auto u8 = [&](int i) { return i >= 0 && i < b.size() ? static_cast<std::uint8_t>(b[i]) : std::uint8_t{0}; };
    // Tempo changes keyed by absolute tick, in microseconds per quarter note, seeded with the
    // default 500000. Changes from every track land in this one map because format 1 tracks share
    // one time line.
    std::map<std::uint32_t, std::uint32_t> tempo{{0, 500000}};
    std::vector<MidiNote> onsets;
    std::set<int> programmed, drumKeys;
    // 99 is outside the -7 to 7 range of key signatures and marks "none seen".
    int sharps = 99;
    std::uint32_t lastTick = 0;
    int at = 14;
    for (int t = 0; t < tracks; ++t) {
        if (at + 8 > b.size() || b.mid(at, 4) != "MTrk")
            return fail(path, QString("track %1 missing").arg(t));
        const int end = at + 8 + static_cast<int>(be(b, at + 4, 4));
        if (end > b.size())
            return fail(path, QString("track %1 truncated").arg(t));
        at += 8;
        // Delta times count from the start of each track, so tick restarts at 0 for every track.
        std::uint32_t tick = 0;
        // Running status: an event whose first byte lacks the high bit reuses the previous status
        // byte.
        int status = 0;
        bool ended = false;
        // Note-ons minus note-offs per (channel, key) in this track. Any non-zero count at the end
        // is a hanging note.
        std::map<std::pair<int, int>, int> sounding;
        while (at < end && !ended) {
            std::uint32_t delta = 0;
            std::uint8_t byte;
            // A variable-length quantity holds 7 bits per byte, and a set high bit means more
            // bytes follow. 0x81 0x00 gives 128.
            do {
                byte = u8(at++);
                delta = (delta << 7) | (byte & 0x7f);
            } while ((byte & 0x80) && at < end);
            tick += delta;
            const std::uint8_t first = u8(at);
            if (first & 0x80) {
                status = first;
                ++at;
            }
            // A meta event is a type byte, a length and a payload. 0x51 sets a 3-byte tempo, 0x59
            // starts with the signed count of sharps (flats are negative) and 0x2f ends the track.
            if (status == 0xff) {
                const int type = u8(at++);
                std::uint32_t len = 0;
                do {
                    byte = u8(at++);
                    len = (len << 7) | (byte & 0x7f);
                } while (byte & 0x80);
                if (type == 0x51 && at + 3 <= end)
                    tempo[tick] = be(b, at, 3);
                if (type == 0x59)
                    sharps = static_cast<std::int8_t>(u8(at));
                if (type == 0x2f)
                    ended = true;
                at += static_cast<int>(len);
                // Clearing status after a meta event keeps running status from repeating it.
                status = 0;
                continue;
            }
            // Sysex events are skipped by their length.
            if (status == 0xf0 || status == 0xf7) {
                std::uint32_t len = 0;
                do {
                    byte = u8(at++);
                    len = (len << 7) | (byte & 0x7f);
                } while (byte & 0x80);
                at += static_cast<int>(len);
                continue;
            }
            // Program change (0xc0) and channel pressure (0xd0) carry one data byte. The other
            // channel messages carry two.
            const int kind = status & 0xf0, channel = status & 0x0f;
            const int d1 = u8(at++);
            const int d2 = (kind == 0xc0 || kind == 0xd0) ? 0 : u8(at++);
            // A note-on with velocity 0 is treated as a note-off.
            if (kind == 0x90 && d2 > 0) {
                onsets.push_back({tick, channel, d1});
                ++sounding[{channel, d1}];
                // Channel index 9 is General MIDI channel 10, the drum channel.
                if (channel == 9)
                    drumKeys.insert(d1);
            } else if (kind == 0x80 || (kind == 0x90 && d2 == 0)) {
                --sounding[{channel, d1}];
            } else if (kind == 0xc0) {
                programmed.insert(channel);
            }
        }
        if (!ended)
            fail(path, QString("track %1 has no end-of-track event").arg(t));
        for (const auto& [note, count] : sounding)
            if (count != 0)
                fail(path, QString("track %1: note %2 on channel %3 is left hanging").arg(t).arg(note.second).arg(note.first + 1));
        // The length is taken from the latest tick any track reaches, including the delta before
        // its end-of-track event.
        lastTick = std::max(lastTick, tick);
        at = end;
    }

    // Adds up the time spent in each tempo segment that starts before the tick, then the rest at
    // the last tempo. With division 480 and 500000 µs per quarter, tick 960 is 1.0 s.
    auto seconds = [&](std::uint32_t tick) {
        double s = 0.0;
        std::uint32_t from = 0, usPerQuarter = 500000;
        for (const auto& [t, us] : tempo) {
            if (t >= tick)
                break;
            s += static_cast<double>(t - from) * usPerQuarter / division / 1e6;
            from = t;
            usPerQuarter = us;
        }
        return s + static_cast<double>(tick - from) * usPerQuarter / division / 1e6;
    };
    const double length = seconds(lastTick);
    if (length < 30.0 || length > 90.0)
        fail(path, QString("lasts %1 s, expected 30 to 90 s").arg(length, 0, 'f', 1));
    // In General MIDI these are bass drum (36), acoustic snare (38) and closed hi-hat (42).
    for (int drum : {36, 38, 42})
        if (!drumKeys.count(drum))
            fail(path, QString("the drums on channel 10 never play key %1").arg(drum));
    std::set<int> pitched;
    for (const MidiNote& n : onsets)
        if (n.channel != 9)
            pitched.insert(n.channel);
    if (pitched.size() < 2)
        fail(path, "needs a melody and a bass on their own channels");
    // The program change may come anywhere in the file, not only before the channel's first note.
    for (int c : pitched)
        if (!programmed.count(c))
            fail(path, QString("channel %1 plays without choosing an instrument").arg(c + 1));

    // The last chord is the tonic triad of the key signature (a major key).
    if (sharps == 99)
        return fail(path, "has no key signature");
    // Each sharp raises a major key by a fifth, 7 semitones. Two sharps give 14 % 12 = 2, which is
    // D; one flat gives -7, which folds to 5, F. The second % 12 keeps negative counts in the
    // range 0 to 11.
    const int tonic = ((sharps * 7) % 12 + 12) % 12;
    std::uint32_t finalTick = 0;
    // The closing chord is every pitched onset at the latest pitched tick. Drums are ignored.
    for (const MidiNote& n : onsets)
        if (n.channel != 9)
            finalTick = std::max(finalTick, n.tick);
    for (const MidiNote& n : onsets) {
        if (n.channel == 9 || n.tick != finalTick)
            continue;
        // Degrees 0, 4 and 7 are the root, major third and fifth. In D (tonic 2), key 66 gives 64
        // % 12 = 4.
        const int degree = ((n.key - tonic) % 12 + 12) % 12;
        if (degree != 0 && degree != 4 && degree != 7)
            fail(path, QString("the closing chord holds key %1, which is not in the tonic triad").arg(n.key));
    }
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <asset folder>\n", argv[0]);
        // Exit code 2 marks a usage error, apart from 1, which means some asset failed.
        return 2;
    }
    dir = QString::fromLocal8Bit(argv[1]);

    // Every check runs, whatever failed before it, so one run lists all problems.
    for (const ExpectedPicture& want : expectedPictures())
        checkPicture(want);
    checkPieceColours();
    checkDice();
    checkBoard("embedded/board.png", 1);
    checkBoard("embedded/board@2x.png", 2);
    checkBoard("web/board.png", 1);
    checkBoard("web/board-2x.png", 2);

    const ExpectedSound sounds[] = {
        {"Sound/dice.wav", 0.35, 0.7},
        {"Sound/hit.WAV", 0.15, 0.4},
        {"Sound/clap.wav", 1.5, 3.0},
    };
    for (const ExpectedSound& s : sounds)
        checkWav(s);
    checkMidi("Sound/music.mid");

    if (failures == 0)
        std::printf("all generated assets are in order\n");
    // Exit status 0 only when no check failed.
    return failures == 0 ? 0 : 1;
}
