#pragma once
// A re-entrant critical section: the thread that holds it may enter again.
// Entering again only counts, so nested sections cost no lock of their own.
#include <atomic>
#include <mutex>
#include <thread>

class TCriticalSection {
 public:
  void Enter() {
    if (EnterAgain()) return;
    mutex_.lock();
    Take();
  }

  bool TryEnter() {
    if (EnterAgain()) return true;
    if (!mutex_.try_lock()) return false;
    Take();
    return true;
  }

  void Leave() {
    if (--depth_ > 0) return;
    owner_.store(std::thread::id(), std::memory_order_relaxed);
    mutex_.unlock();
  }

 private:
  // Only the holder ever stores its own id, so another thread never reads it as its own.
  bool EnterAgain() {
    if (owner_.load(std::memory_order_relaxed) != std::this_thread::get_id()) return false;
    ++depth_;
    return true;
  }

  void Take() {
    owner_.store(std::this_thread::get_id(), std::memory_order_relaxed);
    depth_ = 1;
  }

  std::mutex mutex_;
  std::atomic<std::thread::id> owner_;
  int depth_ = 0;
};

// Holds a critical section for the lifetime of the guard.
class TCriticalSectionGuard {
 public:
  explicit TCriticalSectionGuard(TCriticalSection& section) : section_(section) { section_.Enter(); }
  ~TCriticalSectionGuard() { section_.Leave(); }
  TCriticalSectionGuard(const TCriticalSectionGuard&) = delete;
  TCriticalSectionGuard& operator=(const TCriticalSectionGuard&) = delete;

 private:
  TCriticalSection& section_;
};
