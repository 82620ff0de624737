// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures: reading the bitmap files with the messages a user sees when one is
// missing or broken, the see-through squares, and controls taking the size of
// the picture they show.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include "load_error.h"
#include "picture_files.h"
#include "pictures/asset_pictures.h"
#include "pictures/bitmap_file.h"
#include "ui_test_support.h"
#include "window/app_font.h"
#include "window/brisko_application.h"
#include "window/message_boxes.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// The bytes of a BMP file with a 40-byte header, a palette for depths up to
// 8 bits (index 1 white, the rest black) and `pixels` as its pixel data.
QByteArray BitmapBytes(qint32 width, qint32 height, int bits, int compression, const QByteArray& pixels) {
  QByteArray bytes;
  auto put = [&bytes](quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(value >> (8 * i) & 0xff));
  };
  const int paletteBytes = bits <= 8 ? (1 << bits) * 4 : 0;
  const int pixelStart = 14 + 40 + paletteBytes;
  bytes.append("BM");
  put(pixelStart + pixels.size(), 4);
  put(0, 4);
  put(pixelStart, 4);
  put(40, 4);
  put(static_cast<quint32>(width), 4);
  put(static_cast<quint32>(height), 4);
  put(1, 2);
  put(bits, 2);
  put(compression, 4);
  put(pixels.size(), 4);
  put(2835, 4);
  put(2835, 4);
  put(0, 4);
  put(0, 4);
  for (int i = 0; i < paletteBytes / 4; ++i) put(i == 1 ? 0xffffff : 0, 4);
  bytes.append(pixels);
  return bytes;
}

// The same with a header of `headerSize` bytes in the old 16-bit layout
// (size, width, height, planes, depth), zero-filled to its size.
QByteArray OldLayoutBitmapBytes(int headerSize, qint16 width, qint16 height, int bits, const QByteArray& pixels) {
  QByteArray bytes("BM");
  auto put = [&bytes](quint32 value, int size) {
    for (int i = 0; i < size; ++i) bytes.append(static_cast<char>(value >> (8 * i) & 0xff));
  };
  put(14 + headerSize + pixels.size(), 4);
  put(0, 4);
  put(14 + headerSize, 4);
  put(headerSize, 4);
  put(static_cast<quint16>(width), 2);
  put(static_cast<quint16>(height), 2);
  put(1, 2);
  put(bits, 2);
  bytes.append(QByteArray(headerSize - 12, '\0'));
  bytes.append(pixels);
  return bytes;
}

}  // namespace

class PicturesTest : public QObject {
  Q_OBJECT

 private slots:
  void fullStopIsAddedAfterCharactersBeyondTheDot_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "Bitmap image is not valid" << "Bitmap image is not valid.";
    QTest::newRow("already a dot") << "Done." << "Done.";
    QTest::newRow("closing bracket") << "failed (x)" << "failed (x)";
    QTest::newRow("dash comes before the dot") << "a-" << "a-";
    QTest::newRow("slash comes after it") << "a/" << "a/.";
    QTest::newRow("digit") << "error 2" << "error 2.";
    QTest::newRow("empty") << "" << "";
  }
  void fullStopIsAddedAfterCharactersBeyondTheDot() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(WithFullStop(message), shown);
  }

  void missingFileNamesItsPathAndTheSystemsReason() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Image/dice3.bmp";
    QCOMPARE(LoadErrorOf([&] { LoadBitmapFile(path); }),
             "Cannot open file \"" + path + "\". No such file or directory");
  }

  void folderInPlaceOfAFileCannotBeRead() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Red.bmp";
    QDir().mkpath(path);
    QCOMPARE(LoadErrorOf([&] { LoadBitmapFile(path); }), "Cannot open file \"" + path + "\". Is a directory");
  }

  void fileThatIsNoBitmapIsRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QImage png(8, 8, QImage::Format_RGB32);
    png.fill(Qt::red);
    QByteArray pngBytes;
    QBuffer buffer(&pngBytes);
    buffer.open(QIODevice::WriteOnly);
    png.save(&buffer, "PNG");
    QByteArray bmpBytes;
    QBuffer bmpBuffer(&bmpBytes);
    bmpBuffer.open(QIODevice::WriteOnly);
    png.save(&bmpBuffer, "BMP");
    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("text") << QByteArray("not a picture at all");
    QTest::newRow("a PNG under a .bmp name") << pngBytes;
    QTest::newRow("a bitmap cut short") << bmpBytes.left(40);
  }
  void fileThatIsNoBitmapIsRefused() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Empty.bmp";
    WriteFile(path, content);
    QCOMPARE(LoadErrorOf([&] { LoadBitmapFile(path); }), QString("Bitmap image is not valid"));
  }

  // The header alone decides how big a picture the reader allocates, so a
  // file must carry every pixel row its header announces.
  void bitmapMustHoldThePixelsItsHeaderAnnounces_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("size");  // of the picture, or invalid when refused
    constexpr int kRgb = 0;
    constexpr int kRle8 = 1;
    const QByteArray runs("\x04\x01\x00\x00\x04\x00\x00\x00\x00\x01", 10);
    QTest::newRow("24-bit, every row") << BitmapBytes(3, 2, 24, kRgb, QByteArray(24, '\x7f')) << QSize(3, 2);
    QTest::newRow("24-bit top-down") << BitmapBytes(3, -2, 24, kRgb, QByteArray(24, '\x7f')) << QSize(3, 2);
    QTest::newRow("1-bit, every row") << BitmapBytes(10, 3, 1, kRgb, QByteArray(12, '\x55')) << QSize(10, 3);
    QTest::newRow("run-length coded") << BitmapBytes(4, 2, 8, kRle8, runs) << QSize(4, 2);
    QTest::newRow("last row missing") << BitmapBytes(3, 2, 24, kRgb, QByteArray(12, '\x7f')) << QSize();
    QTest::newRow("4000 x 4000 from four bytes") << BitmapBytes(4000, 4000, 24, kRgb, "\x01\x02\x03\x04") << QSize();
    QTest::newRow("5000 x 5000 run-length from two bytes")
        << BitmapBytes(5000, 5000, 8, kRle8, QByteArray("\x00\x01", 2)) << QSize();
    QTest::newRow("old layout, every row") << OldLayoutBitmapBytes(12, 3, 2, 24, QByteArray(24, '\x7f')) << QSize(3, 2);
    // Qt reads a header of a size it does not know in the old layout.
    QTest::newRow("unknown header size, rows missing")
        << OldLayoutBitmapBytes(268, 11522, 2, 24, QByteArray(36, '\x7f')) << QSize();
    QTest::newRow("height -2^31") << BitmapBytes(1, INT32_MIN, 1, kRgb, "\x00\x00\x00\x00") << QSize();
  }
  void bitmapMustHoldThePixelsItsHeaderAnnounces() {
    QFETCH(QByteArray, content);
    QFETCH(QSize, size);
    QTemporaryDir dir;
    const QString path = dir.path() + "/Green.bmp";
    WriteFile(path, content);
    if (size.isValid()) {
      QCOMPARE(LoadBitmapFile(path).size(), size);
    } else {
      QCOMPARE(LoadErrorOf([&] { LoadBitmapFile(path); }), QString("Bitmap image is not valid"));
    }
  }

  void bitmapOfAnotherSizeIsAccepted() {
    QTemporaryDir dir;
    const QString path = dir.path() + "/Blue.bmp";
    QImage image(50, 30, QImage::Format_RGB888);
    image.fill(Qt::blue);
    QVERIFY(image.save(path, "BMP"));
    QCOMPARE(LoadBitmapFile(path).size(), QSize(50, 30));
  }

  // Pictures load in a fixed order, so of several missing files the first in
  // that order is reported: Empty.bmp comes before the faces.
  void firstMissingFileInLoadOrderIsReported() {
    QTemporaryDir dir;
    const QString folder = CopyOfImageFolder(dir);
    QVERIFY(QFile::remove(folder + "dice3.bmp"));
    QVERIFY(QFile::remove(folder + "Empty.bmp"));
    AssetPictures pictures;
    QCOMPARE(LoadErrorOf([&] { pictures.Load(folder); }),
             "Cannot open file \"" + folder + "Empty.bmp\". No such file or directory");
    QVERIFY(QFile::remove(folder + "dice0.bmp"));
    QCOMPARE(LoadErrorOf([&] { pictures.Load(folder); }),
             "Cannot open file \"" + folder + "dice0.bmp\". No such file or directory");
  }

  void windowIsNotBuiltWithoutItsPictures() {
    QTemporaryDir dir;
    const QString folder = CopyOfImageFolder(dir);
    WriteFile(folder + "dice5.bmp", "garbage");
    QCOMPARE(LoadErrorOf([&] { TForm1 form(folder); }), QString("Bitmap image is not valid"));
  }

  // Every pixel of the bottom-left pixel's colour is left out, all others kept.
  void keyingLeavesOutTheBottomLeftColourOnly() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    image.setPixel(1, 1, qRgb(200, 0, 0));
    image.setPixel(2, 2, qRgb(128, 128, 129));
    const QImage keyed = KeyedOut(QPixmap::fromImage(image)).toImage();
    QCOMPARE(qAlpha(keyed.pixel(0, 3)), 0);
    QCOMPARE(qAlpha(keyed.pixel(3, 0)), 0);
    QCOMPARE(keyed.pixel(1, 1), qRgb(200, 0, 0));
    QCOMPARE(qAlpha(keyed.pixel(2, 2)), 255);
  }

  // Squares showing the same picture share one keyed copy, whatever showed
  // before; another picture gets its own.
  void squaresShareTheKeyedCopyOfAPicture() {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor(128, 128, 128));
    image.setPixel(1, 1, qRgb(200, 0, 0));
    const QPixmap piece = QPixmap::fromImage(image);
    const QPixmap other = QPixmap::fromImage(image.mirrored());
    ImageControl first(nullptr, true, true);
    ImageControl second(nullptr, true, true);
    first.SetPicture(piece);
    second.SetPicture(other);
    second.SetPicture(piece);
    QCOMPARE(second.Shown().cacheKey(), first.Shown().cacheKey());
    QCOMPARE(qAlpha(second.Shown().toImage().pixel(0, 3)), 0);
    QCOMPARE(second.Shown().toImage().pixel(1, 1), qRgb(200, 0, 0));
    second.SetPicture(other);
    QVERIFY(second.Shown().cacheKey() != first.Shown().cacheKey());
    QCOMPARE(second.Shown().toImage().pixel(1, 2), qRgb(200, 0, 0));
  }

  // On the real window: the board shows through the corner of a square that
  // holds a piece, and the square still takes the mouse there.
  void boardShowsThroughSquaresThatStillTakeTheMouse() {
    TForm1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    StartPersonsGame(form, {0, 1});
    QCOMPARE(form.SquarePicture(SquareFromName("Red1")), Picture::Red);
    const QPoint corner = Control(form, "Red1")->geometry().topLeft() + QPoint(1, 1);
    const QImage window = Client(form)->grab().toImage();
    const QImage board = Control<ImageControl>(form, "BackGround")->Shown().toImage();
    QCOMPARE(window.pixel(corner), board.pixel(corner));
    const QPoint middle = Control(form, "Red1")->geometry().center();
    QCOMPARE(window.pixel(middle), form.Pictures().RedPicture.toImage().pixel(21, 21));
    QCOMPARE(Client(form)->childAt(corner)->objectName(), QString("Red1"));
  }

  void controlsTakeTheSizeOfThePictureTheyShow() {
    QTemporaryDir dir;
    const QString folder = CopyOfImageFolder(dir);
    QImage empty(50, 30, QImage::Format_RGB888);
    empty.fill(Qt::gray);
    QVERIFY(empty.save(folder + "Empty.bmp", "BMP"));
    QImage face(44, 44, QImage::Format_RGB888);
    face.fill(Qt::white);
    QVERIFY(face.save(folder + "dice2.bmp", "BMP"));

    TForm1 form(folder);
    StartPersonsGame(form, {0, 1});
    QCOMPARE(Control(form, "Image7")->geometry(), QRect(94, 263, 50, 30));
    QCOMPARE(Control(form, "Red1")->size(), QSize(43, 43));
    form.ShowDieFace(1, 2);
    QCOMPARE(Control(form, "Dice2")->geometry(), QRect(585, 298, 44, 44));
  }
};

int main(int argc, char** argv) { return RunWindowTest<PicturesTest>(argc, argv); }

#include "test_pictures.moc"
