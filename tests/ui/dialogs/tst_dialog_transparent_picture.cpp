// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Leaving out a picture's background the way a transparent image control
// does: the bottom-left pixel's colour, wherever it occurs, and nothing else.
#include <QtTest>

#include "transparent_picture.h"

class TransparentPictureTest : public QObject {
  Q_OBJECT

 private slots:
  void everyPixelOfTheBottomLeftColourIsLeftOut() {
    const QRgb key = qRgb(192, 192, 192);
    QImage picture(5, 4, QImage::Format_RGB32);
    picture.fill(key);
    picture.setPixel(2, 1, qRgb(200, 20, 20));
    picture.setPixel(0, 0, qRgb(191, 192, 192));  // one step off the key
    picture.setPixel(4, 0, qRgb(10, 10, 10));

    const QImage keyed = WithoutBackground(picture);

    QCOMPARE(keyed.size(), picture.size());
    QVERIFY(keyed.hasAlphaChannel());
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 5; ++x) {
        const bool kept = picture.pixel(x, y) != key;
        QCOMPARE(qAlpha(keyed.pixel(x, y)), kept ? 255 : 0);
        if (kept) QCOMPARE(keyed.pixel(x, y), picture.pixel(x, y));
      }
    }
  }

  void theKeyIsTheBottomLeftPixelNotTheTopLeftOne() {
    QImage picture(3, 3, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    picture.setPixel(0, 2, qRgb(0, 255, 0));

    const QImage keyed = WithoutBackground(picture);

    QCOMPARE(qAlpha(keyed.pixel(0, 2)), 0);
    QCOMPARE(qAlpha(keyed.pixel(0, 0)), 255);
  }

  void aMissingPictureShowsNothing() {
    QVERIFY(WithoutBackground(QImage()).isNull());
    QVERIFY(TransparentPicture(QStringLiteral(":/no-such-picture.png"), QSize(17, 17)).isNull());
  }
};

QTEST_MAIN(TransparentPictureTest)
#include "tst_dialog_transparent_picture.moc"
