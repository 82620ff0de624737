// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bitmap_extent.h"

#include <algorithm>
#include <cstdint>

namespace brisko::ui {
namespace {

// Reads `bytes` bytes at `at` as a little-endian unsigned value: the loop starts from the last
// byte and shifts each earlier byte in below it, so 28 00 00 00 gives 40. The caller must have
// checked that the bytes lie within data.
std::int64_t Unsigned(const QByteArray& data, qsizetype at, int bytes) {
  std::int64_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | static_cast<std::uint8_t>(data[at + i]);
  return value;
}

// Reinterprets the four bytes as a two's-complement int32, so FF FF FF 9C gives -100 rather than
// 4294967196.
std::int64_t Signed32(const QByteArray& data, qsizetype at) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(Unsigned(data, at, 4)));
}

}  // namespace

bool HoldsItsPixels(const QByteArray& data) {
  constexpr std::int64_t kFileHeader = 14;
  // A file too short to hold its header size is let through; the decoder refuses it.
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

  // The pixels never start inside the headers: an offset field of 0 with a 40-byte header still
  // gives 14 + 40 = 54.
  const std::int64_t pixelStart = std::max(Unsigned(data, 10, 4), kFileHeader + headerSize);
  const std::int64_t pixelBytes = std::max<std::int64_t>(0, data.size() - pixelStart);
  constexpr std::int64_t kRle8 = 1;
  constexpr std::int64_t kRle4 = 2;
  // With 100 bytes of run-length data, at most 50 pairs of 255 pixels, 12750 pixels, can be
  // described.
  if (compression == kRle8 || compression == kRle4) {
    // Two bytes encode a run of at most 255 pixels.
    return width * height <= pixelBytes / 2 * 255;
  }
  // Rows are padded to whole 32-bit words: width 10 at 24 bits is 240 bits, rounded up to 256
  // bits, which is 32 bytes.
  const std::int64_t rowBytes = (width * bitsPerPixel + 31) / 32 * 4;
  // rowBytes is at least 4 here, because width and bitsPerPixel were checked to be positive, so
  // the division cannot be by zero.
  return height <= pixelBytes / rowBytes;  // rowBytes * height could overflow
}

}  // namespace brisko::ui
