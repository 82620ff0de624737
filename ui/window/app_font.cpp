// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "app_font.h"

#include <QFile>
#include <QFontDatabase>

namespace brisko::ui {
namespace {
bool tahomaRegistered = false;
}

void RegisterTahoma() {
  if (tahomaRegistered) return;
  // Only the regular face: fontconfig reads no character map from Wine's bold
  // file, and Qt then draws every bold Tahoma text in another family. Qt makes
  // a good bold of the regular face by itself.
  const char* file = "/usr/share/wine/fonts/tahoma.ttf";
  if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0) tahomaRegistered = true;
}

QFont TahomaFont(int points) {
  QFont font(QStringLiteral("Tahoma"), points);
  if (!QFontDatabase::families().contains(QStringLiteral("Tahoma"))) {
    font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSize(points);
  }
  font.setStyleHint(QFont::SansSerif);
  return font;
}

}  // namespace brisko::ui
