#include "bench/compare/SideProcess.h"

#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "platform/rtl/ScopeExit.h"

namespace {

template <typename T>
void Put(std::string& out, const T& value) {
  out.append(reinterpret_cast<const char*>(&value), sizeof value);
}

template <typename T>
T Take(const std::string& in, size_t& at) {
  if (in.size() - at < sizeof(T)) throw std::runtime_error("the results of a side came back cut short");
  T value;
  std::memcpy(&value, in.data() + at, sizeof value);
  at += sizeof value;
  return value;
}

std::string Serialized(const std::vector<StepResult>& results) {
  std::string out;
  for (const StepResult& result : results) {
    Put(out, result.work.size());
    out += result.work;
    Put(out, result.seconds);
    Put(out, result.checksum.rows);
    Put(out, result.checksum.amounts);
    Put(out, result.checksum.text_bytes);
    Put(out, result.checksum.counts);
    Put(out, result.commits);
    Put(out, result.peak_kib);
    Put(out, result.reference);
  }
  return out;
}

std::vector<StepResult> Deserialized(const std::string& in) {
  std::vector<StepResult> results;
  for (size_t at = 0; at < in.size();) {
    StepResult result;
    const auto length = Take<size_t>(in, at);
    if (in.size() - at < length) throw std::runtime_error("the results of a side came back cut short");
    result.work = in.substr(at, length);
    at += length;
    result.seconds = Take<double>(in, at);
    result.checksum.rows = Take<int64_t>(in, at);
    result.checksum.amounts = Take<double>(in, at);
    result.checksum.text_bytes = Take<int64_t>(in, at);
    result.checksum.counts = Take<int64_t>(in, at);
    result.commits = Take<bool>(in, at);
    result.peak_kib = Take<int64_t>(in, at);
    result.reference = Take<bool>(in, at);
    results.push_back(std::move(result));
  }
  return results;
}

// A child's messages to the parent: kReady when it waits for its turn, then,
// once its steps are done, kResults followed by their bytes. The parent's one
// message is kGo.
constexpr char kReady = 'R';
constexpr char kResults = 'E';
constexpr char kGo = 'G';

bool WriteAll(int fd, const std::string& bytes) {
  for (size_t done = 0; done < bytes.size();) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// The next byte from fd; false at its end.
bool ReadByte(int fd, char& byte) {
  for (;;) {
    const ssize_t n = ::read(fd, &byte, 1);
    if (n < 0 && errno == EINTR) continue;
    return n == 1;
  }
}

std::string ReadAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return bytes;
    bytes.append(buffer, static_cast<size_t>(n));
  }
}

[[noreturn]] void RunChild(int to_parent, int from_parent, const SideSteps& steps) {
  int code = 0;
  try {
    const auto await_turn = [to_parent, from_parent] {
      char go = 0;
      if (!WriteAll(to_parent, std::string(1, kReady)) || !ReadByte(from_parent, go) || go != kGo)
        throw std::runtime_error("the bench stopped before this side's turn");
    };
    const std::vector<StepResult> results = steps.run(await_turn);
    if (!WriteAll(to_parent, kResults + Serialized(results))) code = 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s: %s\n", steps.name.c_str(), e.what());
    code = 1;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  ::_exit(code);
}

// Binds this process, and so the children it forks, to the processor it is
// running on; -1 when it cannot.
int PinToThisProcessor() {
  const int processor = ::sched_getcpu();
  if (processor < 0) return -1;
  cpu_set_t set;
  CPU_ZERO(&set);
  CPU_SET(processor, &set);
  return ::sched_setaffinity(0, sizeof set, &set) == 0 ? processor : -1;
}

// One side's child process, from its start to its results.
class Side {
 public:
  // Starts the child; AwaitTurnEnd then waits until it is ready for its first step.
  explicit Side(const SideSteps& steps) : name_(steps.name) {
    int up[2];
    if (::pipe(up) != 0) throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    int down[2];
    if (::pipe(down) != 0) {
      const int error = errno;
      ::close(up[0]);
      ::close(up[1]);
      throw std::runtime_error(std::string("pipe: ") + std::strerror(error));
    }
    from_child_ = up[0];
    to_child_ = down[1];
    std::fflush(stdout);
    std::fflush(stderr);
    child_ = ::fork();
    if (child_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      RunChild(up[1], down[0], steps);
    }
    const int error = errno;
    ::close(up[1]);
    ::close(down[0]);
    if (child_ < 0) {
      ::close(from_child_);
      ::close(to_child_);
      throw std::runtime_error(std::string("fork: ") + std::strerror(error));
    }
  }
  ~Side() {
    ::close(from_child_);
    ::close(to_child_);
    if (child_ > 0) Reap();
  }
  Side(const Side&) = delete;
  Side& operator=(const Side&) = delete;

  bool Done() const { return done_; }

  // Lets the side run its next step and the work up to the step after it.
  void TakeTurn() {
    if (!WriteAll(to_child_, std::string(1, kGo))) Failed();
    AwaitTurnEnd();
  }

  // Waits until the side waits for its next turn or has its results ready.
  void AwaitTurnEnd() {
    char message = 0;
    if (!ReadByte(from_child_, message) || (message != kReady && message != kResults)) Failed();
    done_ = message == kResults;
  }

  std::vector<StepResult> Results() {
    const std::string bytes = ReadAll(from_child_);
    const int status = Reap();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) Failed();
    return Deserialized(bytes);
  }

 private:
  // Waits for the child's end; its exit status.
  int Reap() {
    int status = 0;
    while (::waitpid(child_, &status, 0) < 0 && errno == EINTR) {
    }
    child_ = -1;
    return status;
  }

  [[noreturn]] void Failed() const { throw std::runtime_error("the steps of " + name_ + " failed"); }

  std::string name_;
  pid_t child_ = -1;
  int from_child_ = -1;
  int to_child_ = -1;
  bool done_ = false;
};

}  // namespace

SideResults RunSidesInTurn(const std::vector<SideSteps>& steps) {
  // A child that died is found by the write to it failing, not by a signal.
  std::signal(SIGPIPE, SIG_IGN);
  SideResults results;
  results.processor = PinToThisProcessor();
  std::vector<std::unique_ptr<Side>> sides;
  // A later child holds copies of this process's pipe ends to the earlier
  // ones, which see their pipe end only once it is gone: so the sides end in
  // the reverse order of their start when a failure cuts the run short.
  const ScopeExit end_in_reverse([&sides]() noexcept {
    while (!sides.empty()) sides.pop_back();
  });
  for (const SideSteps& side_steps : steps) {
    sides.push_back(std::make_unique<Side>(side_steps));
    sides.back()->AwaitTurnEnd();
  }
  const auto done = [](const std::unique_ptr<Side>& side) { return side->Done(); };
  while (!std::ranges::all_of(sides, done)) {
    if (std::ranges::any_of(sides, done))
      throw std::runtime_error("the sides ran different numbers of steps");
    for (const std::unique_ptr<Side>& side : sides) side->TakeTurn();
  }
  for (const std::unique_ptr<Side>& side : sides) results.sides.push_back(side->Results());
  return results;
}
