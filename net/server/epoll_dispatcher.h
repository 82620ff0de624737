// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// An event loop for a thread that holds thousands of sockets.
//
// Qt's Unix event loop builds and polls a list of every socket notifier at
// each turn: with 10,000 connections one poll() costs milliseconds before a
// single message is handled, and it is paid again at every turn. This
// dispatcher keeps the sockets in an epoll set, so a turn costs what is ready
// in it and nothing for the sockets that are quiet. It serves Qt's sockets,
// timers and posted events as Qt's own loop does; install it with
// QCoreApplication::setEventDispatcher() before the application object, or
// QThread::setEventDispatcher() before the thread starts. Linux only.
#pragma once

#include <QAbstractEventDispatcher>

#include <sys/epoll.h>

#include <atomic>
#include <set>
#include <unordered_map>
#include <utility>

namespace brisko::net {

class EpollDispatcher final : public QAbstractEventDispatcher {
 public:
  explicit EpollDispatcher(QObject* parent = nullptr);
  ~EpollDispatcher() override;

  bool processEvents(QEventLoop::ProcessEventsFlags flags) override;
  void registerSocketNotifier(QSocketNotifier* notifier) override;
  void unregisterSocketNotifier(QSocketNotifier* notifier) override;
  void registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) override;
  bool unregisterTimer(int timerId) override;
  bool unregisterTimers(QObject* object) override;
  QList<TimerInfo> registeredTimers(QObject* object) const override;
  int remainingTime(int timerId) override;
  void wakeUp() override;
  void interrupt() override;

 private:
  struct Watch {
    QSocketNotifier* read = nullptr;
    QSocketNotifier* write = nullptr;
    QSocketNotifier* exception = nullptr;
    unsigned events = 0;  // what the epoll set holds for the socket
  };
  struct Timer {
    qint64 intervalMs = 0;
    Qt::TimerType type = Qt::CoarseTimer;
    QObject* object = nullptr;
    qint64 dueNs = 0;
    bool firing = false;
  };

  void Update(int fd);
  bool DispatchSockets(const ::epoll_event* events, int count);
  bool ActivateTimers();
  void Activate(int fd, QSocketNotifier* Watch::*slot);

  int epoll_ = -1;
  int wake_ = -1;  // an eventfd: wakeUp() from any thread
  std::atomic<bool> interrupted_{false};
  std::unordered_map<int, Watch> watches_;
  std::unordered_map<int, Timer> timers_;
  std::set<std::pair<qint64, int>> due_;  // (when, timer id), soonest first
};

}  // namespace brisko::net
