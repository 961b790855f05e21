/*
 * Runs handlers in turns: runTurn fires the due clock reactors, then polls the descriptors and
 * notifies the watchers of those that are ready. Descriptors enter and leave the manager's list by
 * themselves. A shared arming counter orders reactors and tells those armed during a turn from
 * earlier ones. A turn sleeps only if no clock was due when it began and none is due after firing.
 */
#include "mox/EventLoop.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>

namespace Mox {
namespace {

constexpr Attribute timeEvent{0, "time"};
constexpr Attribute readableEvent{0, "readable"};
constexpr Attribute writableEvent{0, "writable"};

U64 armings = 0;

U64 timeOfDay() {
  const std::chrono::nanoseconds time = std::chrono::system_clock::now().time_since_epoch();
  return static_cast<U64>(time.count());
}

/// Rounded up, so that the loop doesn't wake just before a clock is due and then spin.
int pollTimeout(Seconds wait) {
  // A negative timeout makes poll wait without limit. A finite wait is cut to one day, 86,400,000
  // ms, which fits an int; one of 0.0002 seconds becomes 1 ms.
  if (wait == endOfTime) return -1;
  constexpr Seconds day = 24 * 60 * 60;
  return static_cast<int>(std::ceil(std::clamp(wait, 0.0, day) * 1000));
}

}  // namespace

U64 turnStartTime = timeOfDay();

Clock::Notifiee::Notifiee() : armed_(++armings) {}

void Clock::Notifiee::timeMinIs(Seconds time) {
  // An unchanged time keeps the reactor's place among equals; a new one puts it behind them.
  if (time == timeMin_) return;
  timeMin_ = time;
  armed_ = ++armings;
}

Seconds Clock::now() const { return reading_ ? reading_() : activityManager().now(); }

Seconds Clock::nextTime() const {
  Seconds next = endOfTime;
  for (auto* n = firstNotifiee(); n; n = n->nextNotifiee()) {
    next = std::min(next, static_cast<Notifiee*>(n)->timeMin_);
  }
  return next;
}

void Clock::fire(Seconds time) {
  const U64 armedBeforeTurn = armings;
  // A handler may arm, disarm or delete any reactor, so the earliest is sought anew each time.
  const auto earliest = [&]() -> Ptr<Notifiee> {
    Notifiee* best = nullptr;
    for (auto* n = firstNotifiee(); n; n = n->nextNotifiee()) {
      auto* timer = static_cast<Notifiee*>(n);
      // With 7 armings when firing starts, a reactor that its handler arms again gets at least
      // number 8, so it is passed over until the next turn even if it is already due.
      if (timer->timeMin_ > time || timer->armed_ > armedBeforeTurn) continue;
      if (!best ||
          std::tie(timer->timeMin_, timer->armed_) < std::tie(best->timeMin_, best->armed_)) {
        best = timer;
      }
    }
    return best;
  };
  while (const Ptr<Notifiee> timer = earliest()) {
    // Disarmed before the call, so that a time set by the handler stands, and a handler that
    // raises or is skipped isn't picked again.
    timer->timeMin_ = endOfTime;
    callHandler(*timer, timeEvent, [&](Mox::Notifiee&) { timer->onTime(); });
  }
}

FileDescriptor::FileDescriptor(int descriptor) : descriptor_(descriptor) {
  activityManager().descriptors_.push_back(this);
}

FileDescriptor::~FileDescriptor() {
  std::erase(activityManager().descriptors_, this);
  close(descriptor_);
}

Seconds ActivityManager::time() const {
  if (virtual_) return virtualTime_;
  return std::chrono::duration<Seconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

Seconds ActivityManager::now() {
  if (virtual_ && readCost_) virtualTime_ += readCost_();
  return time();
}

bool ActivityManager::idle() const { return clock_->nextTime() > time(); }

void ActivityManager::runTurn(Seconds longestWait) {
  const bool wasIdle = idle();
  turnStartTime = timeOfDay();
  clock_->fire(time());
  // Sleeping brings no virtual clock closer, so only longestWait bounds the wait then.
  const Seconds untilClock = virtual_ ? endOfTime : clock_->nextTime() - time();
  serveDescriptors(wasIdle && idle() ? std::min(longestWait, untilClock) : 0);
}

void ActivityManager::runUntilIdle() {
  while (!idle()) runTurn();
}

void ActivityManager::serveDescriptors(Seconds longestWait) {
  if (descriptors_.empty() && longestWait == 0) return;
  // Counted references keep each file alive while handlers run, and the copy keeps its indexes in
  // step with polls.
  const std::vector<Ptr<FileDescriptor>> files(descriptors_.begin(), descriptors_.end());
  std::vector<pollfd> polls;
  for (const auto& file : files) {
    const auto events = static_cast<short>((file->notifyOnReadable() ? POLLIN : 0) |
                                           (file->notifyOnWritable() ? POLLOUT : 0));
    // A hang-up is reported whatever the events, and would wake the loop for nobody.
    const bool watched = events != 0 && file->firstNotifiee();
    polls.push_back({.fd = watched ? file->descriptor() : -1, .events = events, .revents = 0});
  }
  if (poll(polls.data(), polls.size(), pollTimeout(longestWait)) < 0) {
    if (errno != EINTR) throwSystemException("poll");
    return;
  }
  turnStartTime = timeOfDay();
  for (size_t i = 0; i < files.size(); ++i) {
    // Any result but POLLOUT counts, which lets POLLHUP and POLLERR through. The flag is read
    // again because an earlier handler may have cleared it.
    if (files[i]->notifyOnReadable() && (polls[i].revents & ~POLLOUT)) {
      notify(*files[i], readableEvent, [](auto& notifiee) { notifiee.onReadable(); });
    }
    if (files[i]->notifyOnWritable() && (polls[i].revents & ~POLLIN)) {
      notify(*files[i], writableEvent, [](auto& notifiee) { notifiee.onWritable(); });
    }
  }
}

void ActivityManager::useVirtualTime(Seconds start) {
  virtual_ = true;
  virtualTime_ = start;
  readCost_ = nullptr;
}

void ActivityManager::useRealTime() { virtual_ = false; }

void ActivityManager::advance(Seconds duration) {
  MOX_ASSERT(virtual_);
  const Seconds until = virtualTime_ + duration;
  runUntilIdle();
  while (virtualTime_ < until) {
    // From 1000, advance(10) with one clock due at 1004 stops at 1004, runs until idle, then goes
    // on to 1010.
    virtualTime_ = std::min(until, clock_->nextTime());
    runUntilIdle();
  }
}

ActivityManager& activityManager() {
  static ActivityManager manager;
  return manager;
}

}  // namespace Mox
