// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "server/epoll_dispatcher.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

namespace brisko::net {

namespace {

qint64 NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

constexpr int kBatch = 512;

}  // namespace

// Creates the epoll set and registers the eventfd for reading once, so a write to it ends a
// blocking epoll_wait; without either descriptor the loop cannot run, so failure is fatal.
EpollDispatcher::EpollDispatcher(QObject* parent) : QAbstractEventDispatcher(parent) {
  epoll_ = epoll_create1(EPOLL_CLOEXEC);
  wake_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (epoll_ < 0 || wake_ < 0) qFatal("cannot create the event loop's epoll set: %s", strerror(errno));
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event);
}

EpollDispatcher::~EpollDispatcher() {
  close(wake_);
  close(epoll_);
}

// Each turn sends posted events, then waits once on the epoll set, then dispatches ready sockets,
// drains the eventfd and finally fires due timers.
bool EpollDispatcher::processEvents(QEventLoop::ProcessEventsFlags flags) {
  // Cleared at the start of each turn so an interrupt() from an earlier turn does not stop this
  // one; one raised while posted events are sent makes the turn return before any wait.
  interrupted_.store(false);
  emit awake();
  QCoreApplication::sendPostedEvents();
  if (interrupted_.load()) return false;

  int timeoutMs = 0;
  if (flags.testFlag(QEventLoop::WaitForMoreEvents)) {
    timeoutMs = -1;
    if (!due_.empty()) {
      // The wait is rounded up to whole milliseconds, so the loop never wakes just before the
      // soonest timer and spins: due in 1.2 ms gives (1'200'000 + 999'999) / 1'000'000 = 2 ms.
      // Without WaitForMoreEvents the timeout stays 0 and the wait only polls.
      const qint64 waitNs = std::max<qint64>(0, due_.begin()->first - NowNs());
      timeoutMs = static_cast<int>(std::min<qint64>((waitNs + 999'999) / 1'000'000, INT_MAX));
    }
    emit aboutToBlock();
  }
  epoll_event events[kBatch];
  int count = epoll_wait(epoll_, events, kBatch, timeoutMs);
  if (count < 0) count = 0;  // EINTR: a signal; the caller comes back

  bool handled = false;
  if (!flags.testFlag(QEventLoop::ExcludeSocketNotifiers)) handled = DispatchSockets(events, count);
  // The eventfd is read back to zero; epoll here is level-triggered, so an unread counter would
  // keep it ready and every later wait would return at once.
  for (int i = 0; i < count; ++i) {
    if (events[i].data.fd == wake_) {
      std::uint64_t ignored = 0;
      [[maybe_unused]] const ssize_t got = read(wake_, &ignored, sizeof ignored);
    }
  }
  // Timers are checked at every turn, however the wait ended: by a socket, a wake-up or its own
  // timeout.
  if (ActivateTimers()) handled = true;
  return handled;
}

bool EpollDispatcher::DispatchSockets(const epoll_event* events, int count) {
  bool handled = false;
  for (int i = 0; i < count; ++i) {
    const int fd = events[i].data.fd;
    if (fd == wake_) continue;
    const unsigned ready = events[i].events;
    // As poll() reports them to Qt's own loop: a hang-up or an error wakes
    // the reader and the writer, who find out from the socket.
    if (ready & (EPOLLIN | EPOLLHUP | EPOLLERR | EPOLLRDHUP)) Activate(fd, &Watch::read), handled = true;
    if (ready & (EPOLLOUT | EPOLLERR | EPOLLHUP)) Activate(fd, &Watch::write), handled = true;
    if (ready & EPOLLPRI) Activate(fd, &Watch::exception), handled = true;
  }
  return handled;
}

// The member pointer picks which of the socket's three notifiers receives the event; the SockAct
// event is delivered synchronously.
void EpollDispatcher::Activate(int fd, QSocketNotifier* Watch::*slot) {
  // Looked up afresh: a notifier handled before may have closed or replaced
  // this one.
  const auto found = watches_.find(fd);
  if (found == watches_.end()) return;
  QSocketNotifier* notifier = found->second.*slot;
  if (notifier == nullptr) return;
  QEvent event(QEvent::SockAct);
  QCoreApplication::sendEvent(notifier, &event);
}

// Rebuilds the epoll mask from the notifiers still present and changes the set only when it
// differs from what it holds. For example, adding a writer to a socket that only reads turns
// EPOLLIN into EPOLLIN|EPOLLOUT with EPOLL_CTL_MOD; removing the last notifier deletes the socket
// from the set and forgets it.
void EpollDispatcher::Update(int fd) {
  const auto found = watches_.find(fd);
  if (found == watches_.end()) return;
  Watch& watch = found->second;
  unsigned wanted = 0;
  if (watch.read != nullptr) wanted |= EPOLLIN;
  if (watch.write != nullptr) wanted |= EPOLLOUT;
  if (watch.exception != nullptr) wanted |= EPOLLPRI;
  if (wanted == watch.events) {
    if (wanted == 0) watches_.erase(found);
    return;
  }
  epoll_event event{};
  event.events = wanted;
  event.data.fd = fd;
  if (wanted == 0) {
    epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, &event);  // EBADF once the socket is closed: nothing to remove
    watches_.erase(found);
    return;
  }
  const int operation = watch.events == 0 ? EPOLL_CTL_ADD : EPOLL_CTL_MOD;
  // If the set already holds the socket although its Watch recorded nothing, ADD fails with EEXIST
  // and the mask is set with MOD instead.
  if (epoll_ctl(epoll_, operation, fd, &event) != 0 && errno == EEXIST) epoll_ctl(epoll_, EPOLL_CTL_MOD, fd, &event);
  watch.events = wanted;
}

void EpollDispatcher::registerSocketNotifier(QSocketNotifier* notifier) {
  const int fd = static_cast<int>(notifier->socket());
  // A socket not seen before gets an empty Watch whose events are 0, so Update adds it to the set.
  Watch& watch = watches_[fd];
  switch (notifier->type()) {
    case QSocketNotifier::Read: watch.read = notifier; break;
    case QSocketNotifier::Write: watch.write = notifier; break;
    case QSocketNotifier::Exception: watch.exception = notifier; break;
  }
  Update(fd);
}

void EpollDispatcher::unregisterSocketNotifier(QSocketNotifier* notifier) {
  const int fd = static_cast<int>(notifier->socket());
  const auto found = watches_.find(fd);
  if (found == watches_.end()) return;
  Watch& watch = found->second;
  if (watch.read == notifier) watch.read = nullptr;
  if (watch.write == notifier) watch.write = nullptr;
  if (watch.exception == notifier) watch.exception = nullptr;
  Update(fd);
}

// An id registered again replaces its old timer. A negative interval counts as 0, and the first
// firing is one interval from now.
void EpollDispatcher::registerTimer(int timerId, qint64 interval, Qt::TimerType timerType, QObject* object) {
  unregisterTimer(timerId);
  Timer timer;
  timer.intervalMs = std::max<qint64>(0, interval);
  timer.type = timerType;
  timer.object = object;
  timer.dueNs = NowNs() + timer.intervalMs * 1'000'000;
  timers_.emplace(timerId, timer);
  due_.emplace(timer.dueNs, timerId);
}

bool EpollDispatcher::unregisterTimer(int timerId) {
  const auto found = timers_.find(timerId);
  if (found == timers_.end()) return false;
  // The due_ set is keyed by the pair, so the stored due time is needed to find the entry.
  due_.erase({found->second.dueNs, timerId});
  timers_.erase(found);
  return true;
}

bool EpollDispatcher::unregisterTimers(QObject* object) {
  std::vector<int> ids;
  for (const auto& [id, timer] : timers_) {
    if (timer.object == object) ids.push_back(id);
  }
  for (int id : ids) unregisterTimer(id);
  return !ids.empty();
}

QList<QAbstractEventDispatcher::TimerInfo> EpollDispatcher::registeredTimers(QObject* object) const {
  QList<TimerInfo> list;
  for (const auto& [id, timer] : timers_) {
    if (timer.object == object) list.append(TimerInfo(id, static_cast<int>(timer.intervalMs), timer.type));
  }
  return list;
}

int EpollDispatcher::remainingTime(int timerId) {
  const auto found = timers_.find(timerId);
  if (found == timers_.end()) return -1;
  // Whole milliseconds, rounded down; 0 once overdue, -1 for an unknown id.
  return static_cast<int>(std::max<qint64>(0, (found->second.dueNs - NowNs()) / 1'000'000));
}

bool EpollDispatcher::ActivateTimers() {
  if (due_.empty()) return false;
  const qint64 now = NowNs();
  std::vector<int> ready;
  // The due ids are gathered before any event is sent, because handlers change due_ while it would
  // be walked.
  for (auto it = due_.begin(); it != due_.end() && it->first <= now; ++it) ready.push_back(it->second);
  bool handled = false;
  for (int id : ready) {
    // A handler before this one may have stopped this timer, or started
    // another under the same id.
    const auto found = timers_.find(id);
    // A timer whose own handler is still running, inside a nested event loop, is not fired again.
    // One restarted later by an earlier handler is not yet due.
    if (found == timers_.end() || found->second.firing || found->second.dueNs > now) continue;
    Timer& timer = found->second;
    due_.erase({timer.dueNs, id});
    // In ms, a 100 ms timer due at 1000 but reached at 1350 would get 1100, which has passed
    // already; it is set to 1450 instead.
    timer.dueNs += timer.intervalMs * 1'000'000;
    if (timer.dueNs <= now) timer.dueNs = now + timer.intervalMs * 1'000'000;  // missed turns are not made up
    due_.emplace(timer.dueNs, id);
    timer.firing = true;
    QObject* object = timer.object;
    QTimerEvent event(id);
    QCoreApplication::sendEvent(object, &event);
    handled = true;
    // Looked up again because the handler may have stopped the timer.
    const auto after = timers_.find(id);
    if (after != timers_.end()) after->second.firing = false;
  }
  return handled;
}

// Each write adds to the eventfd's counter and makes it readable, so several wake-ups before the
// next turn fold into one.
void EpollDispatcher::wakeUp() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t put = write(wake_, &one, sizeof one);
}

void EpollDispatcher::interrupt() {
  // A blocking wait would not see the flag, so the loop is woken as well.
  interrupted_.store(true);
  wakeUp();
}

}  // namespace brisko::net
