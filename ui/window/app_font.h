// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window font. The layouts were made for Tahoma's metrics; the free
// Tahoma of the Wine fonts is used when it is installed (it lives outside the
// folders fontconfig searches), the system's sans-serif otherwise.
#pragma once

#include <QFont>

namespace brisko::ui {

// Registers the Tahoma files once; harmless to call again.
void RegisterTahoma();

// Tahoma, or the system sans-serif, at `points`.
QFont TahomaFont(int points);

}  // namespace brisko::ui
