// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Whether a BMP file is long enough for the pixels its header promises.
//
// Qt's reader allocates the whole picture from the header alone and accepts a
// file that ends early, leaving the missing rows as whatever the memory held;
// a header of a few bytes could so demand over a hundred megabytes. Asking
// this first refuses such a file before the decoder allocates anything.
#pragma once

#include <QByteArray>

namespace brisko::ui {

// False when the pixels the header announces cannot fit in the file:
// uncompressed rows that end beyond it, or a run-length coded picture larger
// than its data could describe. The header is read as Qt reads it: the
// Windows layout for the four sizes it knows, the old 16-bit layout for any
// other size. True for headers Qt refuses anyway; the decoder judges those.
bool HoldsItsPixels(const QByteArray& file);

}  // namespace brisko::ui
