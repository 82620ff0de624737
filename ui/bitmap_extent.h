// Whether a BMP file is long enough for the pixels its header promises.
//
// The image decoder takes a file cut short for a whole picture, filling the
// missing rows with whatever memory holds, and sets aside memory for the size
// the header claims before it reads a pixel. Asking this first refuses a
// truncated file, and a header claiming a huge picture in a tiny file, before
// the decoder allocates anything.
#pragma once

#include <QByteArray>

namespace brisko::ui {

// False when the header describes uncompressed pixel rows that end beyond the
// file, or pixel data that starts beyond it. True otherwise, including for
// headers it does not judge (compressed pixels, unknown header kinds): the
// decoder decides on those.
bool HoldsItsPixels(const QByteArray& file);

}  // namespace brisko::ui
