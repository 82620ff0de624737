// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Bitmap files as they turn up broken in the image folder: each is refused
// with the message a user reads, and none makes the loader fill memory that
// the file cannot supply. Well-formed bitmaps of every stored kind load, and
// a picture of an unusual size gives its control that size on the window.
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <functional>

#include "load_error.h"
#include "picture_files.h"
#include "pictures/asset_pictures.h"
#include "pictures/bitmap_file.h"
#include "ui_test_support.h"

using namespace brisko;
using namespace brisko::ui;
using namespace brisko::ui::test;

namespace {

// Offsets of the fields a test spoils.
constexpr int kPixelOffsetField = 10;
constexpr int kHeaderSizeField = 14;
constexpr int kBitsField = 28;
constexpr int kCompressionField = 30;
constexpr int kColoursUsedField = 46;

QByteArray Saved(const QImage& image) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "BMP");
  return bytes;
}

QByteArray Filled(int width, int height, QImage::Format format, QColor colour) {
  QImage image(width, height, format);
  if (format == QImage::Format_Indexed8) {
    image.setColorTable({colour.rgb()});
    image.fill(0);
  } else if (format == QImage::Format_Mono) {
    image.setColorTable({colour.rgb(), qRgb(0, 0, 0)});
    image.fill(0);
  } else {
    image.fill(colour);
  }
  return Saved(image);
}

template <typename T>
QByteArray With(QByteArray bytes, int offset, T value) {
  qToLittleEndian<T>(value, bytes.data() + offset);
  return bytes;
}

// The two headers of a BMP with a 40-byte information header; `table` bytes
// of colour table or bit masks come before the pixels.
QByteArray Headers(qint32 width, qint32 height, quint16 bits, quint32 compression, int table, int pixels) {
  QByteArray bytes(54, '\0');
  bytes[0] = 'B';
  bytes[1] = 'M';
  bytes = With<quint32>(bytes, 2, 54 + table + pixels);
  bytes = With<quint32>(bytes, kPixelOffsetField, 54 + table);
  bytes = With<quint32>(bytes, kHeaderSizeField, 40);
  bytes = With<qint32>(bytes, 18, width);
  bytes = With<qint32>(bytes, 22, height);
  bytes = With<quint16>(bytes, 26, 1);
  bytes = With<quint16>(bytes, kBitsField, bits);
  bytes = With<quint32>(bytes, kCompressionField, compression);
  return With<quint32>(bytes, 34, pixels);
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray bytes;
  for (int v : values) bytes.append(static_cast<char>(v));
  return bytes;
}

QString Written(const QTemporaryDir& dir, const QByteArray& bytes) {
  const QString path = dir.path() + "/Red.bmp";
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) qFatal("cannot write %s", qPrintable(path));
  return path;
}

// How far the resident memory peaked above where it stood, in KiB, while
// `run` ran; -1 where the system cannot say.
qint64 PeakGrowthKiB(const std::function<void()>& run) {
  const auto highWater = []() -> qint64 {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
      if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
  };
  QFile reset("/proc/self/clear_refs");
  if (!reset.open(QIODevice::WriteOnly) || reset.write("5") != 1) return -1;
  reset.close();
  const qint64 before = highWater();
  run();
  const qint64 after = highWater();
  return before < 0 || after < 0 ? -1 : after - before;
}

}  // namespace

class BitmapFilesTest : public QObject {
  Q_OBJECT

 private slots:
  void brokenBitmapIsRefusedWithoutReachingForMemory_data() {
    QTest::addColumn<QByteArray>("content");
    const QByteArray red = Filled(43, 43, QImage::Format_RGB888, Qt::red);
    const QByteArray tail(16, '\x55');
    QTest::newRow("pixel rows cut at half") << red.left(red.size() / 2);
    QTest::newRow("last byte missing") << red.chopped(1);
    QTest::newRow("headers without pixels") << red.left(54);
    QTest::newRow("another kind of file starting BA") << With<char>(red, 1, 'A');
    QTest::newRow("information header of an unknown size") << With<quint32>(red, kHeaderSizeField, 20);
    QTest::newRow("7 bits per pixel") << With<quint16>(red, kBitsField, 7);
    QTest::newRow("unknown compression") << With<quint32>(red, kCompressionField, 99);
    QTest::newRow("pixels said to start past the end") << With<quint32>(red, kPixelOffsetField, 0x7FFFFFFF);
    QTest::newRow("0 x 0 in the header") << Headers(0, 0, 24, 0, 0, 16) + tail;
    QTest::newRow("negative width") << Headers(-43, 43, 24, 0, 0, 16) + tail;
    QTest::newRow("100000 x 100000 in a tiny file") << Headers(100000, 100000, 24, 0, 0, 16) + tail;
    QTest::newRow("100000 x 100000 run-length coded")
        << Headers(100000, 100000, 8, 1, 8, 2) + QByteArray(8, '\0') + Bytes({0, 1});
    QTest::newRow("5000 x 5000 stored top-down in a tiny file") << Headers(5000, -5000, 24, 0, 0, 16) + tail;
    QTest::newRow("colour table of four billion colours")
        << With<quint32>(Headers(43, 43, 8, 0, 1024, 44 * 43), kColoursUsedField, 0xFFFFFFFF) +
               QByteArray(1024 + 44 * 43, '\0');
  }
  void brokenBitmapIsRefusedWithoutReachingForMemory() {
    QFETCH(QByteArray, content);
    QTemporaryDir dir;
    const QString path = Written(dir, content);
    QString error;
    const qint64 growth = PeakGrowthKiB([&] { error = LoadErrorOf([&] { LoadBitmapFile(path); }); });
    QCOMPARE(error, QString("Bitmap image is not valid"));
    if (growth < 0) QSKIP("this system does not tell a process its peak memory");
    QVERIFY2(growth < 16 * 1024, qPrintable(QString("memory peaked %1 KiB higher").arg(growth)));
  }

  void wellFormedBitmapOfEveryStoredKindLoads_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QColor>("topLeft");
    QTest::newRow("24 bits, the shipped size") << Filled(43, 43, QImage::Format_RGB888, Qt::red) << QSize(43, 43)
                                               << QColor(Qt::red);
    QTest::newRow("24 bits, another size") << Filled(50, 30, QImage::Format_RGB888, Qt::blue) << QSize(50, 30)
                                           << QColor(Qt::blue);
    QTest::newRow("8 bits with a colour table") << Filled(40, 40, QImage::Format_Indexed8, Qt::green)
                                                << QSize(40, 40) << QColor(Qt::green);
    QTest::newRow("1 bit") << Filled(9, 3, QImage::Format_Mono, Qt::white) << QSize(9, 3) << QColor(Qt::white);
    // Two rows of two pixels, each row padded to four bytes; stored top-down
    // the first row is the top one.
    QTest::newRow("24 bits stored top-down")
        << Headers(2, -2, 24, 0, 0, 16) + Bytes({0, 0, 255, 0, 0, 255, 0, 0}) + Bytes({255, 0, 0, 255, 0, 0, 0, 0})
        << QSize(2, 2) << QColor(Qt::red);
    // The window's own pictures: 16 bits, 5-bit red, green and blue masks,
    // rows stored bottom-up.
    QTest::newRow("16 bits with bit fields")
        << Headers(2, 2, 16, 3, 12, 8) + Bytes({0, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0}) +
               Bytes({0x1F, 0, 0x1F, 0}) + Bytes({0xE0, 0x03, 0xE0, 0x03})
        << QSize(2, 2) << QColor(0, 248, 0);  // 5 bits widened to 8
    // Two colours; each row is a run of two pixels, then end of line; the last
    // code ends the picture.
    QTest::newRow("8 bits run-length coded")
        << With<quint32>(Headers(2, 2, 8, 1, 8, 10), kColoursUsedField, 2) + Bytes({0, 0, 255, 0, 255, 0, 0, 0}) +
               Bytes({2, 0, 0, 0, 2, 1, 0, 0, 0, 1})
        << QSize(2, 2) << QColor(Qt::blue);
  }
  void wellFormedBitmapOfEveryStoredKindLoads() {
    QFETCH(QByteArray, content);
    QFETCH(QSize, size);
    QFETCH(QColor, topLeft);
    QTemporaryDir dir;
    const QPixmap picture = LoadBitmapFile(Written(dir, content));
    QCOMPARE(picture.size(), size);
    QCOMPARE(picture.toImage().pixelColor(0, 0).rgb(), topLeft.rgb());
  }

  // A picture of another size than the stored layout's gives the control that
  // shows it that size; its top-left corner and every other control stay.
  void controlTakesTheSizeOfAnUnusualPicture_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("shown");  // a square's picture, or a die's face
    QTest::newRow("a larger piece on a yard square") << "Red.bmp" << QSize(60, 50) << "Red3" << int(Picture::Red);
    QTest::newRow("a one-pixel empty square") << "Empty.bmp" << QSize(1, 1) << "Image7" << int(Picture::Empty);
    QTest::newRow("a smaller blank die") << "dice0.bmp" << QSize(30, 30) << "Dice1" << 0;
    QTest::newRow("a larger face") << "dice6.bmp" << QSize(64, 64) << "Dice4" << 6;
  }
  void controlTakesTheSizeOfAnUnusualPicture() {
    QFETCH(QString, file);
    QFETCH(QSize, size);
    QFETCH(QString, control);
    QFETCH(int, shown);
    QTemporaryDir dir;
    const QString folder = CopyOfImageFolder(dir);
    QImage picture(size, QImage::Format_RGB888);
    picture.fill(Qt::gray);
    QVERIFY(picture.save(folder + file, "BMP"));

    TForm1 form(folder);
    QMap<QString, QRect> before;
    for (QWidget* child : Client(form)->findChildren<QWidget*>()) before.insert(child->objectName(), child->geometry());
    const std::string name = control.toStdString();
    if (control.startsWith("Dice")) {
      form.ShowDieFace(control.mid(4).toInt() - 1, shown);
    } else {
      form.ShowSquarePicture(SquareFromName(name), static_cast<Picture>(shown));
    }

    QCOMPARE(Control(form, name.c_str())->geometry(), QRect(before.value(control).topLeft(), size));
    for (QWidget* child : Client(form)->findChildren<QWidget*>()) {
      if (child->objectName() == control) continue;
      QVERIFY2(child->geometry() == before.value(child->objectName()),
               qPrintable(child->objectName() + " moved or changed its size"));
    }
  }
};

int main(int argc, char** argv) { return RunWindowTest<BitmapFilesTest>(argc, argv); }

#include "test_bitmap_files.moc"
