// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The application-wide cursor, with a drag's cursor on top of it.
//
// The rules set the application cursor (busy while the die rolls, the hand
// afterwards), and a die can finish rolling in the middle of a drag. The drag
// cursor must stay visible until the drag ends, so the drag owns the top of
// Qt's override stack and a change of the application cursor is made beneath
// it.
#pragma once

#include <Qt>
#include <optional>

namespace brisko::ui {

class CursorOverrides {
 public:
  CursorOverrides() = default;
  ~CursorOverrides();
  CursorOverrides(const CursorOverrides&) = delete;
  CursorOverrides& operator=(const CursorOverrides&) = delete;

  void SetAppCursor(Qt::CursorShape shape);
  std::optional<Qt::CursorShape> AppCursor() const { return app_; }

  void BeginDrag(Qt::CursorShape shape);
  void SetDragCursor(Qt::CursorShape shape);
  void EndDrag();
  bool Dragging() const { return drag_.has_value(); }

 private:
  std::optional<Qt::CursorShape> app_;
  std::optional<Qt::CursorShape> drag_;
};

}  // namespace brisko::ui
