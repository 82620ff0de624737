#include "bitmap_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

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

std::int64_t Unsigned(const QByteArray& data, qsizetype at, int bytes) {
  std::int64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(data[at + i]);
  return value;
}

std::int64_t Signed32(const QByteArray& data, qsizetype at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(data, at, 4)));
}

// Whether the file is long enough for the pixels its header announces. Qt's
// reader allocates the whole picture from the header alone and accepts a file
// that ends early, leaving the missing rows as whatever the memory held; a
// header of a few bytes could so demand over a hundred megabytes. The header
// is read as Qt reads it: the Windows layout for the four sizes it knows, the
// old 16-bit layout for any other size. Headers that Qt refuses anyway are
// left to it.
bool PixelsFitInFile(const QByteArray& data) {
  constexpr std::int64_t kFileHeader = 14;
  if (data.size() < kFileHeader + 4) return true;
  const std::int64_t headerSize = Unsigned(data, kFileHeader, 4);
  const bool windowsLayout = headerSize == 40 || headerSize == 64 || headerSize == 108 || headerSize == 124;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::int64_t bitsPerPixel = 0;
  std::int64_t compression = 0;
  if (windowsLayout) {
    if (data.size() < kFileHeader + 20) return true;
    width = Signed32(data, 18);
    height = Signed32(data, 22);
    bitsPerPixel = Unsigned(data, 28, 2);
    compression = Unsigned(data, 30, 4);
  } else {
    if (data.size() < kFileHeader + 12) return true;
    width = static_cast<std::int16_t>(Unsigned(data, 18, 2));
    height = static_cast<std::int16_t>(Unsigned(data, 20, 2));
    bitsPerPixel = Unsigned(data, 24, 2);
  }
  if (height < 0) height = -height;  // rows stored top-down
  if (width <= 0 || height == 0 || bitsPerPixel <= 0 || bitsPerPixel > 32) return true;

  const std::int64_t pixelStart = std::max(Unsigned(data, 10, 4), kFileHeader + headerSize);
  const std::int64_t pixelBytes = std::max<std::int64_t>(0, data.size() - pixelStart);
  constexpr std::int64_t kRle8 = 1;
  constexpr std::int64_t kRle4 = 2;
  if (compression == kRle8 || compression == kRle4) {
    // Two bytes encode a run of at most 255 pixels.
    return width * height <= pixelBytes / 2 * 255;
  }
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  return height <= pixelBytes / rowBytes;  // rowBytes * height could overflow
}

}  // namespace

QPixmap DecodeBitmap(const QByteArray& data) {
  QImage image;
  if (!data.startsWith("BM") || !PixelsFitInFile(data) || !image.loadFromData(data, "BMP") ||
      image.isNull()) {
    throw LoadError(kInvalidBitmapMessage);
  }
  return QPixmap::fromImage(image);
}

QPixmap LoadBitmapFile(const QString& path) { return DecodeBitmap(ReadWholeFile(path)); }

}  // namespace brisko::ui
