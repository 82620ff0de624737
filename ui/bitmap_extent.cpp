/*
 * Reads a BMP file's header fields in little-endian order and decides whether the pixel rows it
 * promises fit between the pixel offset and the end of the file. A 12-byte core header gives
 * 16-bit unsigned sizes. A header of 40 bytes or more gives signed 32-bit sizes and a compression
 * code. Any header too short to read, or with values it does not judge, yields true.
 */
#include "bitmap_extent.h"

#include <QtEndian>
#include <cstdint>

namespace brisko::ui {
namespace {

constexpr qsizetype kFileHeaderSize = 14;
constexpr quint32 kCoreHeaderSize = 12;  // the oldest header: 16-bit sizes
constexpr quint32 kInfoHeaderSize = 40;
constexpr quint32 kUncompressed = 0;
constexpr quint32 kBitFields = 3;
constexpr quint32 kAlphaBitFields = 6;

template <typename T>
T Field(const QByteArray& file, qsizetype offset) {
  return qFromLittleEndian<T>(file.constData() + offset);
}

}  // namespace

bool HoldsItsPixels(const QByteArray& file) {
  // Fewer than 18 bytes leave no header size to read.
  if (file.size() < kFileHeaderSize + 4) return true;
  const quint32 pixelOffset = Field<quint32>(file, 10);
  const quint32 headerSize = Field<quint32>(file, 14);

  std::int64_t width = 0;
  std::int64_t height = 0;
  quint16 bitsPerPixel = 0;
  quint32 compression = kUncompressed;
  if (headerSize == kCoreHeaderSize && file.size() >= kFileHeaderSize + kCoreHeaderSize) {
    width = Field<quint16>(file, 18);
    height = Field<quint16>(file, 20);
    bitsPerPixel = Field<quint16>(file, 24);
  } else if (headerSize >= kInfoHeaderSize && file.size() >= kFileHeaderSize + kInfoHeaderSize) {
    width = Field<qint32>(file, 18);
    height = Field<qint32>(file, 22);  // negative for rows stored top-down
    bitsPerPixel = Field<quint16>(file, 28);
    compression = Field<quint32>(file, 30);
  } else {
    return true;
  }
  if (compression != kUncompressed && compression != kBitFields && compression != kAlphaBitFields) return true;
  switch (bitsPerPixel) {
    case 1: case 4: case 8: case 16: case 24: case 32: break;
    default: return true;
  }
  const std::int64_t rows = height < 0 ? -height : height;
  // A width of zero or less, or no rows, is left to the decoder.
  if (width <= 0 || rows == 0) return true;

  // Returning false here keeps `available` below from going negative.
  if (pixelOffset > static_cast<quint64>(file.size())) return false;
  // Rows are padded to whole 32-bit words. Compared by division: width and
  // height together can overflow any product.
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  const std::int64_t available = file.size() - static_cast<std::int64_t>(pixelOffset);
  // For example, width 10 at 24 bits gives (240 + 31) / 32 * 4 = 32 bytes a row, so 100 rows need
  // 3200 bytes after the offset. rowBytes is at least 4 here, since width and bits are both
  // positive.
  return available / rowBytes >= rows;
}

}  // namespace brisko::ui
