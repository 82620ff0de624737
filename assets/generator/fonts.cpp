// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QStringList>

namespace brisko::art {

namespace {

struct Face {
    QString family;
    QString style;
};

Face titleFace()
{
    // The lambda runs once, on the first call, so the fonts are registered a single time; later
    // calls reuse the cached face.
    static const Face face = [] {
        const struct {
            const char* file;
            const char* style;
        } candidates[] = {
            {"/usr/share/fonts/opentype/urw-base35/URWBookman-DemiItalic.otf", "Demi Italic"},
            {"/usr/share/fonts/opentype/urw-base35/C059-BdIta.otf", "Bold Italic"},
            {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-BoldItalic.ttf", "Bold Italic"},
            {"/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf", "Bold"},
        };
        // Candidates are tried in listed order. A missing file is skipped, and a file Qt cannot
        // load yields no families, so the search moves on.
        for (const auto& c : candidates) {
            if (!QFile::exists(c.file))
                continue;
            const int id = QFontDatabase::addApplicationFont(c.file);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return Face{families.first(), c.style};
        }
        // If none of the files helps, the generic "serif" family with a Bold style is used.
        return Face{QStringLiteral("serif"), QStringLiteral("Bold")};
    }();
    return face;
}

}  // namespace

QFont titleFont(int pixelSize)
{
    const Face face = titleFace();
    // A fresh QFont is built on each call, so callers can change it without affecting other sizes.
    QFont font(face.family);
    font.setStyleName(face.style);
    font.setPixelSize(pixelSize);
    // Unhinted outlines are requested, so glyph shapes follow the vectors at every pixel size.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setKerning(true);
    return font;
}

}  // namespace brisko::art
