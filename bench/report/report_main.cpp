// Runs the donation report query and an IN against a subquery on our engine
// (through the query component) and on SQLite over the same rows and
// indexes, checks that both read the same results and prints the times and
// the ratios ours ÷ SQLite. Each side runs in a child process of its own,
// and the sides take turns step by step on one processor, as engine_compare's
// do: the first run of the report on each side, then the second, and so on.
//   report_compare [--scale=N] [--folder=DIR] [--repeat=N]
// --scale divides the row counts by N; --repeat runs each query N times (3
// by default) and gives each side's median and fastest run; the database
// files are removed afterwards.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/BenchFolder.h"
#include "bench/BenchOptions.h"
#include "bench/compare/SideProcess.h"
#include "bench/report/SqliteReport.h"
#include "bench/report/VtrReport.h"
#include "engine/foundation/HeapPolicy.h"

namespace {

constexpr const char* kReportWork = "report query (join, period, GROUP BY name, ORDER BY amount)";
constexpr const char* kInWork = "IN (uncorrelated subquery) over every line";

std::vector<StepResult> RunReportSteps(ReportEngine& engine, const ReportSizes& sizes, const std::string& folder,
                                       int repeat, const std::function<void()>& await_turn) {
  const std::string own = folder + "/" + engine.Name();
  std::filesystem::create_directory(own);
  engine.Load(own, sizes);
  std::vector<StepResult> results;
  for (int i = 0; i < repeat; ++i)
    results.push_back(TimedStep(kReportWork, false, await_turn, [&] { return engine.Report(); }));
  for (int i = 0; i < repeat; ++i)
    results.push_back(TimedStep(kInWork, false, await_turn, [&] { return engine.InSubquery(); }));
  engine.Close();
  return results;
}

struct Times {
  double median = 0;
  double fastest = 0;
};

// The times of one work's runs; every run of either side must read what the first read.
Times TimesOf(const std::vector<StepResult>& results, const std::string& work, const Checksum& expected) {
  std::vector<double> seconds;
  for (const StepResult& result : results) {
    if (result.work != work) continue;
    if (!(result.checksum == expected)) throw std::runtime_error("two runs read different results in: " + work);
    seconds.push_back(result.seconds);
  }
  std::ranges::sort(seconds);
  return {seconds[seconds.size() / 2], seconds.front()};
}

void PrintLine(const std::vector<std::vector<StepResult>>& sides, const std::string& work) {
  const auto first = std::ranges::find(sides[0], work, &StepResult::work);
  const Times ours = TimesOf(sides[0], work, first->checksum);
  const Times theirs = TimesOf(sides[1], work, first->checksum);
  std::printf("| %s | %.3f | %.3f | %.2f | %.3f | %.3f |\n", work.c_str(), ours.median, theirs.median,
              ours.median / theirs.median, ours.fastest, theirs.fastest);
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedHeapMemory();
  const BenchOptions options = ParseBenchOptions(argc, argv, {.repeat = 3}, kTakesRepeat);
  try {
    const BenchFolder folder(options.folder, "vtr-report");
    const ReportSizes sizes = ReportSizes{}.Scaled(options.scale);
    VtrReport ours;
    SqliteReport sqlite;
    std::vector<SideSteps> sides;
    for (ReportEngine* engine : std::initializer_list<ReportEngine*>{&ours, &sqlite})
      sides.push_back({engine->Name(), [engine, &sizes, &folder, &options](const std::function<void()>& await_turn) {
                         return RunReportSteps(*engine, sizes, folder.Path(), options.repeat, await_turn);
                       }});
    const SideResults results = RunSidesInTurn(sides);
    std::printf("%lld donation lines, %lld donors, SQLite %s, %d runs of each query per side, taking turns %s\n\n",
                static_cast<long long>(sizes.lines), static_cast<long long>(sizes.donors), sqlite3_libversion(),
                options.repeat,
                results.processor >= 0 ? ("on processor " + std::to_string(results.processor)).c_str()
                                       : "on whichever processor they get");
    std::printf(
        "| work | ours (s) | SQLite (s) | ours ÷ SQLite | ours fastest (s) | SQLite fastest (s) |\n"
        "|---|---:|---:|---:|---:|---:|\n");
    PrintLine(results.sides, kReportWork);
    PrintLine(results.sides, kInWork);
    const auto rows = [&](const char* work) {
      return static_cast<long long>(std::ranges::find(results.sides[0], work, &StepResult::work)->checksum.rows);
    };
    std::printf("\nreport: %lld groups; IN: %lld rows; times are each side's median\n", rows(kReportWork),
                rows(kInWork));
  } catch (const std::exception& e) {
    std::fprintf(stderr, "report_compare: %s\n", e.what());
    return 1;
  }
  return 0;
}
