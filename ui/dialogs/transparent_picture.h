// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Pictures drawn the way a transparent image control draws its bitmap: every
// pixel of the bottom-left pixel's colour is left out, so what lies below
// shows through.
#pragma once

#include <QImage>
#include <QPixmap>
#include <QSize>

QImage WithoutBackground(const QImage& picture);

// The picture without its background, shrunk or stretched to `size`. A
// picture that cannot be loaded gives a null pixmap, which shows nothing.
QPixmap TransparentPicture(const QString& resource, QSize size);
