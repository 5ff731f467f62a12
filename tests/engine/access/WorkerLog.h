#pragma once
// What a ledger worker (helpers/ledger_worker.cpp) tells of its commits: the
// tables as its returned commits left them, and the changes of a commit that
// had begun but not returned when it stopped.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine/storage/HelperProcess.h"

// The amount of each ID of each ledger table; a missing ID has no record.
using LedgerState = std::vector<std::map<int32_t, int32_t>>;

struct LoggedChange {
  char kind = 0;
  size_t table = 0;
  int32_t id = 0;
  int32_t amount = 0;
};

inline std::vector<LoggedChange> ParseChanges(const std::string& text) {
  std::vector<LoggedChange> changes;
  std::istringstream parts(text);
  std::string part;
  while (std::getline(parts, part, ';')) {
    std::istringstream words(part);
    LoggedChange change;
    words >> change.kind >> change.table >> change.id;
    if (change.kind != 'D') words >> change.amount;
    changes.push_back(change);
  }
  return changes;
}

inline LedgerState Applied(LedgerState tables, const std::vector<LoggedChange>& changes) {
  for (const LoggedChange& change : changes) {
    if (change.kind == 'D')
      tables.at(change.table).erase(change.id);
    else
      tables.at(change.table)[change.id] = change.amount;
  }
  return tables;
}

// What the worker's lines tell: the tables as its returned commits left
// them, and the changes of a commit that had begun but not returned.
struct WorkerLog {
  LedgerState committed;
  std::optional<std::vector<LoggedChange>> in_flight;
};

inline WorkerLog ReadLog(HelperProcess& worker, LedgerState committed) {
  WorkerLog log{std::move(committed), std::nullopt};
  for (;;) {
    const std::string line = worker.Answer();
    if (line.empty() || line == "idle") return log;
    if (line.rfind("begin ", 0) == 0) {
      log.in_flight = ParseChanges(line.substr(6));
    } else if (line == "done" || line == "undone") {
      if (line == "done") log.committed = Applied(log.committed, *log.in_flight);
      log.in_flight.reset();
    } else if (line.rfind("total ", 0) != 0 && line.rfind("refused ", 0) != 0) {
      ADD_FAILURE() << "the worker said: " << line;
      return log;
    }
  }
}
