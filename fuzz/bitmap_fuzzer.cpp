// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Feeds arbitrary bytes to the bitmap loader as the contents of a picture file.
// Every input must give a picture, no larger than its bytes can describe, or
// the one error a user sees for a broken picture; anything else stops the run.
#include <QByteArray>
#include <QGuiApplication>
#include <QPixmap>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "load_error.h"
#include "pictures/bitmap_file.h"

namespace {

// The densest BMP coding: a run of up to 255 pixels in two bytes.
constexpr qint64 kPixelsPerByte = 128;

void Quiet(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Pictures need a GUI application; Qt gets arguments of its own so that it
  // cannot take any of libFuzzer's.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt warns about every refused picture; at thousands of runs a second that
  // would drown the fuzzer's own report.
  qInstallMessageHandler(Quiet);
  static int argc = 1;
  static char name[] = "bitmap_fuzzer";
  static char* argv[] = {name, nullptr};
  new QGuiApplication(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  try {
    const QPixmap picture = brisko::ui::DecodeBitmap(bytes);
    if (picture.isNull()) {
      std::fprintf(stderr, "a bitmap decoded to an empty picture\n");
      std::abort();
    }
    if (qint64{picture.width()} * picture.height() > kPixelsPerByte * static_cast<qint64>(size)) {
      std::fprintf(stderr, "%zu bytes gave a picture of %d x %d\n", size, picture.width(), picture.height());
      std::abort();
    }
  } catch (const brisko::ui::LoadError& error) {
    if (std::strcmp(error.what(), brisko::ui::kInvalidBitmapMessage) != 0) {
      std::fprintf(stderr, "unexpected error: %s\n", error.what());
      std::abort();
    }
  }
  return 0;
}
