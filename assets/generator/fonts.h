// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <QFont>

namespace brisko::art {

// The serif of the title lettering at the given pixel size: the first of a
// short list of font files found on the machine, registered with Qt directly
// so the result does not depend on the desktop's font settings.
QFont titleFont(int pixelSize);

}  // namespace brisko::art
