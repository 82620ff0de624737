// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "loop_pacer.h"

#include <QAbstractEventDispatcher>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <thread>

namespace brisko::net {

namespace {
// The cap on pacing: a larger request is held to 50 ms, and a negative one becomes 0.
constexpr qint64 kMaxTurnMs = 50;
}

LoopPacer::LoopPacer(int minTurnMs, QObject* parent)
    : QObject(parent), minTurnNs_(std::clamp<qint64>(minTurnMs, 0, kMaxTurnMs) * 1'000'000) {
  clock_.start();
  // With 0, or with no dispatcher on this thread, nothing is connected and the pacer does nothing.
  if (minTurnNs_ == 0) return;
  QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (dispatcher == nullptr) return;
  // A direct connection runs Awake on the waking thread itself, before that turn's events are
  // handled.
  connect(dispatcher, &QAbstractEventDispatcher::awake, this, &LoopPacer::Awake, Qt::DirectConnection);
}

void LoopPacer::Awake() {
  const qint64 now = clock_.nsecsElapsed();
  // The first wake never sleeps. Example: with 5 ms as the minimum and a wake 2 ms after the last,
  // it sleeps 3 ms. The clock is read again afterwards, so the next gap counts from after the
  // sleep.
  if (lastTurnNs_ >= 0 && now - lastTurnNs_ < minTurnNs_) {
    std::this_thread::sleep_for(std::chrono::nanoseconds(minTurnNs_ - (now - lastTurnNs_)));
  }
  lastTurnNs_ = clock_.nsecsElapsed();
}

}  // namespace brisko::net
