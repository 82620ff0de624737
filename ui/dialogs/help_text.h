// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// How to play, as the Help command shows it.
#pragma once

#include <QString>

QString HelpText();
