// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "asset_pictures.h"

#include <QCoreApplication>

#include "bitmap_file.h"

namespace brisko::ui {

// The folder ends in a slash because Load appends bare file names to it.
QString DefaultImageFolder() { return QCoreApplication::applicationDirPath() + "/Image/"; }

// Each LoadBitmapFile throws LoadError, so a failing file ends the load there: members loaded
// before it keep their new pictures, and the rest keep what they held.
void AssetPictures::Load(const QString& imageFolder) {
  BlankDiePicture = LoadBitmapFile(imageFolder + "dice0.bmp");
  RedPicture = LoadBitmapFile(imageFolder + "Red.bmp");
  BluePicture = LoadBitmapFile(imageFolder + "Blue.bmp");
  GreenPicture = LoadBitmapFile(imageFolder + "Green.bmp");
  YellowPicture = LoadBitmapFile(imageFolder + "Yellow.bmp");
  EmptyPicture = LoadBitmapFile(imageFolder + "Empty.bmp");
  // The file number is k + 1, so FacePictures[0] comes from dice1.bmp and FacePictures[5] from
  // dice6.bmp.
  for (int k = 0; k < 6; ++k) {
    FacePictures[k] = LoadBitmapFile(imageFolder + "dice" + QString::number(k + 1) + ".bmp");
  }
}

QPixmap AssetPictures::ForSquare(Picture picture) const {
  switch (picture) {
    case Picture::None: return {};
    // Blank is the one square picture compiled into the program rather than read from the image
    // folder.
    case Picture::Blank: return embedded::BlankSquare();
    case Picture::Empty: return EmptyPicture;
    case Picture::Red: return RedPicture;
    case Picture::Blue: return BluePicture;
    case Picture::Green: return GreenPicture;
    case Picture::Yellow: return YellowPicture;
  }
  // Reached only for a value outside the enumerators, such as an int cast to Picture; it gives a
  // null pixmap, as None does.
  return {};
}

const QPixmap& AssetPictures::ForDie(int face) const {
  // Any face outside 1..6, not only 0, gives the blank die; face 3 gives FacePictures[2].
  return face >= 1 && face <= 6 ? FacePictures[face - 1] : BlankDiePicture;
}

namespace embedded {
namespace {
// QPixmap picks the @2x twin by itself on a screen that needs it.
QPixmap Load(const char* name) { return QPixmap(QStringLiteral(":/embedded/") + name + ".png"); }
}  // namespace

QPixmap Board() { return Load("board"); }
QPixmap Bar() { return Load("bar"); }
QPixmap BlankSquare() { return Load("blank"); }
QPixmap Die() { return Load("die"); }
// player must be 0..3, since it indexes the four names directly: 0 red, 1 blue, 2 green, 3 yellow.
QPixmap TurnMarker(int player) {
  static constexpr const char* kNames[] = {"red", "blue", "green", "yellow"};
  return Load(kNames[player]);
}
QPixmap Icon() { return Load("icon"); }
}  // namespace embedded

}  // namespace brisko::ui
