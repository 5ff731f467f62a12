#pragma once
// The identity of the running boot of the system: the same for every
// process until the machine stops, by a shutdown, a crash or a power loss,
// and another after it starts again. A process that finds a note left under
// another boot's identity knows that the system's file cache was lost
// between; one left under this boot's identity was left by a process that
// died while the cache kept its writes.
#include <optional>
#include <string>

// The kernel's boot_id; empty where the system does not tell it (no proc
// file system). An empty identity is never taken for this boot: a process
// that cannot tell its boot flushes every commit, so it leaves no note to
// read, and a note without an identity reads as left under another boot.
std::string CurrentBootIdentity();

// Makes CurrentBootIdentity answer `identity` for a scope (a test playing a
// restart of the machine) and restores the previous answer after it.
class ScopedBootIdentity {
 public:
  explicit ScopedBootIdentity(std::string identity);
  ~ScopedBootIdentity();
  ScopedBootIdentity(const ScopedBootIdentity&) = delete;
  ScopedBootIdentity& operator=(const ScopedBootIdentity&) = delete;

 private:
  std::optional<std::string> previous_;
};
