// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bitmap_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <cerrno>
#include <cstring>
#include <string>

#include "bitmap_extent.h"
#include "load_error.h"

namespace brisko::ui {
namespace {

[[noreturn]] void ThrowCannotOpen(const QString& path, int error) {
  throw LoadError("Cannot open file \"" + path.toStdString() + "\". " + std::strerror(error));
}

// The whole file, read with the system calls themselves so that the message
// carries the system's own text for what went wrong.
QByteArray ReadWholeFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) ThrowCannotOpen(path, errno);
  QByteArray data;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      ThrowCannotOpen(path, error);
    }
    if (n == 0) break;
    data.append(buffer, static_cast<qsizetype>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

QPixmap DecodeBitmap(const QByteArray& data) {
  QImage image;
  if (!data.startsWith("BM") || !HoldsItsPixels(data) || !image.loadFromData(data, "BMP") || image.isNull()) {
    throw LoadError(kInvalidBitmapMessage);
  }
  return QPixmap::fromImage(image);
}

QPixmap LoadBitmapFile(const QString& path) { return DecodeBitmap(ReadWholeFile(path)); }

}  // namespace brisko::ui
