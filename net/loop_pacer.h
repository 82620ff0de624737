// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Keeps a thread's event loop to at most one turn per `minTurnMs`.
//
// Qt's Unix event loop polls every socket of the thread at each turn, so with
// thousands of connections a turn costs about a millisecond before it handles
// anything. Under a steady trickle of messages the loop would wake for each
// one and spend most of the processor on polling. Waiting out the rest of a
// short turn lets the messages of those few milliseconds be handled by one
// poll. An idle loop still sleeps in poll(): nothing waits unless turns come
// faster than the limit.
#pragma once

#include <QElapsedTimer>
#include <QObject>

namespace brisko::net {

class LoopPacer : public QObject {
 public:
  // Paces the event loop of the calling thread; 0 leaves it alone.
  explicit LoopPacer(int minTurnMs, QObject* parent = nullptr);

 private:
  void Awake();

  qint64 minTurnNs_;
  QElapsedTimer clock_;
  qint64 lastTurnNs_ = -1;
};

}  // namespace brisko::net
