// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading one bitmap file of the image folder, with the messages a user sees
// when it is missing or broken.
#pragma once

#include <QByteArray>
#include <QPixmap>
#include <QString>

namespace brisko::ui {

inline constexpr const char* kInvalidBitmapMessage = "Bitmap image is not valid";

// Throws LoadError: `Cannot open file "<path>". <system text>` when the file
// cannot be opened or read, kInvalidBitmapMessage when it holds no BMP. A
// picture of an unexpected size is accepted: its control takes that size.
QPixmap LoadBitmapFile(const QString& path);

// The picture held by the bytes of a BMP file. Throws LoadError with
// kInvalidBitmapMessage when they hold none, or when the header claims more
// pixels than the file carries, so that a few bytes can never make the loader
// allocate a huge picture or show memory that was never written.
QPixmap DecodeBitmap(const QByteArray& data);

}  // namespace brisko::ui
