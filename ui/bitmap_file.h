// Reading one bitmap file of the image folder, with the messages a user sees
// when it is missing or broken.
#pragma once

#include <QPixmap>
#include <QString>

namespace brisko::ui {

inline constexpr const char* kInvalidBitmapMessage = "Bitmap image is not valid";

// Throws LoadError: `Cannot open file "<path>". <system text>` when the file
// cannot be opened or read, kInvalidBitmapMessage when it holds no BMP. A
// picture of an unexpected size is accepted: its control takes that size.
QPixmap LoadBitmapFile(const QString& path);

}  // namespace brisko::ui
