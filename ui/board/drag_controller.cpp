// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "drag_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "board_squares.h"
#include "cursor_overrides.h"
#include "game.h"
#include "pictures/image_control.h"

namespace brisko::ui {

Qt::CursorShape ShapeOf(brisko::DragCursor cursor) {
  switch (cursor) {
    case brisko::DragCursor::Drag: return Qt::DragMoveCursor;
    case brisko::DragCursor::MultiDrag: return Qt::DragCopyCursor;
    case brisko::DragCursor::HandPoint: return Qt::PointingHandCursor;
  }
  return Qt::DragMoveCursor;
}

DragController::DragController(QWidget* client, BoardSquares& squares, brisko::Game& game,
                               CursorOverrides& cursors)
    : QObject(client), client_(client), squares_(squares), game_(game), cursors_(cursors) {
  for (int id = 1; id < kSquareCount; ++id) {
    if (QWidget* control = squares_.Control(static_cast<Square>(id)); control != nullptr && IsBoardSquare(static_cast<Square>(id))) {
      control->installEventFilter(this);
    }
  }
  // The piece under the pointer: on top of everything, and invisible to
  // childAt, so the control below it is the one that is asked.
  dragImage_ = new ImageControl(client_, true, false);
  dragImage_->setObjectName("DragImage");
  dragImage_->setAttribute(Qt::WA_TransparentForMouseEvents);
  dragImage_->hide();
}

DragController::~DragController() {
  if (Dragging()) cursors_.EndDrag();
  if (qApp != nullptr) qApp->removeEventFilter(this);
}

Square DragController::SquareAt(QPoint clientPos) const {
  if (!client_->rect().contains(clientPos)) return Square::None;
  return squares_.SquareOf(client_->childAt(clientPos));
}

bool DragController::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  const bool mouse = type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
                     type == QEvent::MouseMove || type == QEvent::MouseButtonRelease;
  // While dragging the application's events pass through here too; only the
  // squares' own mouse events belong to the drag.
  if (mouse && !IsBoardSquare(squares_.SquareOf(qobject_cast<QWidget*>(watched)))) return false;
  switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (Dragging() || mouse->button() != Qt::LeftButton) return Dragging();
      const Square square = squares_.SquareOf(qobject_cast<QWidget*>(watched));
      if (!squares_.IsDraggable(square)) return false;
      if (route_ != nullptr && route_->Engaged() && !route_->MayLift(square)) return false;
      Begin(square, client_->mapFromGlobal(mouse->globalPosition().toPoint()));
      return true;
    }
    case QEvent::MouseMove: {
      if (!Dragging()) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (!(mouse->buttons() & Qt::LeftButton)) {
        // The release went elsewhere (a box opened in between): no drop.
        Cancel();
        return true;
      }
      Move(client_->mapFromGlobal(mouse->globalPosition().toPoint()));
      return true;
    }
    case QEvent::MouseButtonRelease: {
      if (!Dragging()) return false;
      auto* mouse = static_cast<QMouseEvent*>(event);
      if (mouse->button() != Qt::LeftButton) return true;
      Drop(client_->mapFromGlobal(mouse->globalPosition().toPoint()));
      return true;
    }
    case QEvent::KeyPress:
      if (Dragging() && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        Cancel();
        return true;
      }
      return false;
    case QEvent::ApplicationDeactivate:
      if (Dragging()) Cancel();
      return false;
    default:
      return false;
  }
}

void DragController::Begin(Square source, QPoint clientPos) {
  source_ = source;
  ImageControl* control = squares_.Control(source);
  grabOffset_ = clientPos - control->pos();
  dragImage_->SetPicture(control->Shown());
  dragImage_->raise();
  // Escape and losing the application end a drag wherever the focus is.
  qApp->installEventFilter(this);
  cursors_.BeginDrag(Qt::ForbiddenCursor);
  Move(clientPos);
}

void DragController::Move(QPoint clientPos) {
  if (dragImage_->HasPicture()) {
    dragImage_->move(clientPos - grabOffset_);
    dragImage_->show();
  }
  const Square sender = SquareAt(clientPos);
  // The rules may change the source's drag cursor while deciding, so it is
  // read afterwards.
  const bool accepted = game_.DragOver(sender, source_);
  cursors_.SetDragCursor(accepted ? ShapeOf(squares_.DragCursorOf(source_)) : Qt::ForbiddenCursor);
}

void DragController::Drop(QPoint clientPos) {
  const Square sender = SquareAt(clientPos);
  const Square source = source_;
  // The drop may show a message or the new-game dialog; the drag is over by
  // then.
  EndVisuals();
  if (route_ != nullptr && route_->Engaged()) {
    if (game_.DragOver(sender, source) && IsPathSquare(sender)) route_->Drop(sender, source);
    return;
  }
  if (game_.DragDrop(sender, source)) emit Dropped();
}

void DragController::Cancel() {
  if (Dragging()) EndVisuals();
}

void DragController::EndVisuals() {
  source_ = Square::None;
  qApp->removeEventFilter(this);
  dragImage_->hide();
  dragImage_->SetPicture(QPixmap());
  cursors_.EndDrag();
}

}  // namespace brisko::ui
