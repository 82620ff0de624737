/*
 * Registers Tahoma for the application from two fixed font files, and builds a Tahoma font of a
 * given point size that falls back to the system's general font when no Tahoma family is known.
 */
#include "app_font.h"

#include <QFile>
#include <QFontDatabase>

namespace brisko::ui {
namespace {
bool tahomaRegistered = false;
}

void RegisterTahoma() {
  // The flag is set once either file loads, so a call after a failed one tries both files again.
  if (tahomaRegistered) return;
  for (const char* file : {"/usr/share/wine/fonts/tahoma.ttf", "/usr/share/wine/fonts/tahomabd.ttf"}) {
    if (QFile::exists(file) && QFontDatabase::addApplicationFont(file) >= 0) tahomaRegistered = true;
  }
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
