// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The master pictures read from the image folder at start-up, and the pictures
// compiled into the program. Masters never change; controls show copies.
#pragma once

#include <QPixmap>
#include <QString>
#include <array>

#include "window.h"

namespace brisko::ui {

// The image folder of this program: its own folder followed by "Image/",
// whatever the working directory.
QString DefaultImageFolder();

struct AssetPictures {
  QPixmap BluePicture;
  QPixmap RedPicture;
  QPixmap YellowPicture;
  QPixmap GreenPicture;
  QPixmap EmptyPicture;
  QPixmap BlankDiePicture;
  std::array<QPixmap, 6> FacePictures;

  // Loads the twelve files in their fixed order, so the first file that is
  // missing or broken is the one reported (LoadError).
  void Load(const QString& imageFolder);

  // The picture a square shows for the rules' Picture value; null for None.
  QPixmap ForSquare(Picture picture) const;
  // face 0 is the blank die, 1..6 the faces.
  const QPixmap& ForDie(int face) const;
};

// The pictures of the window definition.
namespace embedded {
QPixmap Board();
QPixmap Bar();
QPixmap BlankSquare();
QPixmap Die();
// The face Die() shows: one pip.
inline constexpr int kDieFace = 1;
QPixmap TurnMarker(int player);
QPixmap Icon();
}  // namespace embedded

}  // namespace brisko::ui
