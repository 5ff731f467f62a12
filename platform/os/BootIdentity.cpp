/*
 * Answers the kernel's boot_id, read once per process, unless a ScopedBootIdentity is alive; each
 * scope swaps its identity into a mutex-guarded slot and on destruction puts back what it
 * replaced.
 */
#include "platform/os/BootIdentity.h"

#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

namespace {

std::mutex& IdentityMutex() {
  static std::mutex mutex;
  return mutex;
}

// The identity a scope set, if any; guarded by IdentityMutex.
std::optional<std::string>& SetIdentity() {
  static std::optional<std::string> identity;
  return identity;
}

std::string SystemBootIdentity() {
  std::ifstream in("/proc/sys/kernel/random/boot_id");
  std::string identity;
  std::getline(in, identity);
  // A missing file or a failed read gives an empty string, never a partial line.
  return in ? identity : std::string();
}

}  // namespace

std::string CurrentBootIdentity() {
  static const std::string system = SystemBootIdentity();
  std::lock_guard guard(IdentityMutex());
  return SetIdentity().value_or(system);
}

ScopedBootIdentity::ScopedBootIdentity(std::string identity) {
  std::lock_guard guard(IdentityMutex());
  previous_ = std::exchange(SetIdentity(), std::move(identity));
}

ScopedBootIdentity::~ScopedBootIdentity() {
  std::lock_guard guard(IdentityMutex());
  SetIdentity() = std::move(previous_);
}
