// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "cursor_overrides.h"

#include <QCursor>
#include <QGuiApplication>

namespace brisko::ui {

CursorOverrides::~CursorOverrides() {
  // Pops the drag's entry first, then the application's: one restore for each entry pushed.
  if (drag_) QGuiApplication::restoreOverrideCursor();
  if (app_) QGuiApplication::restoreOverrideCursor();
}

void CursorOverrides::SetAppCursor(Qt::CursorShape shape) {
  if (app_ == shape) return;
  // Qt changes only the top of its override stack. So the drag's entry is popped, the
  // application's cursor is changed or pushed beneath it, and the drag's cursor is pushed back on
  // top.
  if (drag_) QGuiApplication::restoreOverrideCursor();
  if (app_) {
    QGuiApplication::changeOverrideCursor(QCursor(shape));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(shape));
  }
  app_ = shape;
  if (drag_) QGuiApplication::setOverrideCursor(QCursor(*drag_));
}

void CursorOverrides::BeginDrag(Qt::CursorShape shape) {
  if (drag_) {
    SetDragCursor(shape);
    return;
  }
  QGuiApplication::setOverrideCursor(QCursor(shape));
  drag_ = shape;
}

void CursorOverrides::SetDragCursor(Qt::CursorShape shape) {
  // Without a drag there is no entry to change; an unchanged shape skips the call.
  if (!drag_ || *drag_ == shape) return;
  QGuiApplication::changeOverrideCursor(QCursor(shape));
  drag_ = shape;
}

void CursorOverrides::EndDrag() {
  if (!drag_) return;
  QGuiApplication::restoreOverrideCursor();
  drag_.reset();
}

}  // namespace brisko::ui
