/*
 * Runs the benchmark steps against one BenchEngine in the order BenchEngine lists them, times each
 * step and records its peak memory. RunSteps produces one StepResult per timed step. The untimed
 * set-up steps are called between them. The extra reference rows come from running a step again
 * with the other side's cache size. CheckSameResults and ResultTable pair the results of two or
 * three runs by index, so every vector they get must come from RunSteps, which always produces the
 * same list of steps.
 */
#include "bench/compare/Harness.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <stdexcept>

#include "bench/compare/PeakMemory.h"

namespace {

// Inserts a comma every three digits from the right. For example, 1234567 gets a comma at index 4,
// giving "1234,567", then at index 1, giving "1,234,567".
std::string Thousands(int64_t value) {
  std::string digits = std::to_string(value);
  for (int i = static_cast<int>(digits.size()) - 3; i > 0; i -= 3) digits.insert(static_cast<size_t>(i), ",");
  return digits;
}

// Names the commits flag at the call sites instead of a bare bool.
enum class Commits : bool { kNo, kYes };

}  // namespace

// Peak memory is reset before waiting for the turn, so the peak covers the wait and the step. The
// clock starts only after the wait, so the time covers the step alone.
StepResult TimedStep(std::string work, bool commits, const std::function<void()>& await_turn,
                     const std::function<Checksum()>& step) {
  RestartPeakMemory();
  await_turn();
  const auto start = std::chrono::steady_clock::now();
  StepResult result;
  result.checksum = step();
  result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  result.peak_kib = PeakMemoryKiB();
  result.work = std::move(work);
  result.commits = commits;
  return result;
}

std::vector<StepResult> RunSteps(BenchEngine& engine, const WorkloadSizes& sizes, const std::string& folder,
                                 int64_t reference_cache_bytes, const std::function<void()>& await_turn) {
  // Each engine gets its own subfolder named by Name(), so two engines in one folder never share
  // files.
  const std::string own_folder = folder + "/" + engine.Name();
  std::filesystem::create_directories(own_folder);
  engine.Create(own_folder);
  // The two SingleCommits runs use consecutive IDs. With 1,000 single commits, the flushed run
  // writes 1..1000 and the unflushed run starts at 1001.
  const int32_t single = static_cast<int32_t>(sizes.single_commits);
  // Wraps a step that only writes so it returns an empty Checksum. All steps then go through the
  // same timing and comparison.
  const auto nothing_read = [](const std::function<void()>& write) {
    return [write] {
      write();
      return Checksum{};
    };
  };
  const auto timed = [&await_turn](std::string work, Commits commits, const std::function<Checksum()>& step) {
    return TimedStep(std::move(work), commits == Commits::kYes, await_turn, step);
  };
  std::vector<StepResult> results;
  // Repeats the step just timed, so it must follow that step's push_back: it reuses
  // results.back().work. The cache is enlarged, warmed by one untimed run, timed as a reference
  // row, then put back to its own size.
  const auto with_cache_as_ours = [&](const std::function<Checksum()>& step) {
    const int64_t own = engine.CacheBytes();
    engine.SetCacheBytes(reference_cache_bytes);
    (void)step();  // fills the larger cache, so that the timed run reads what a cache that size keeps
    // The label is copied before push_back adds the new row. ResultTable prints the reference
    // label instead of this work text anyway.
    results.push_back(timed(results.back().work, Commits::kNo, step));
    results.back().reference = true;
    engine.SetCacheBytes(own);
  };
  results.push_back(timed(Thousands(sizes.bulk_rows) + " inserts (10 fields, 2 indexes), one transaction",
                          Commits::kYes, nothing_read([&] { engine.BulkInsert(sizes.bulk_rows); })));
  {
    // Drawn after the inserts and dropped after the look-ups, so that no
    // other step's peak holds it.
    const std::vector<int32_t> ids = LookupOrder(sizes.bulk_rows, sizes.lookups);
    results.push_back(timed(Thousands(sizes.lookups) + " point look-ups by the unique index", Commits::kNo,
                            [&] { return engine.LookUp(ids); }));
  }
  results.push_back(timed("full scan of " + Thousands(sizes.bulk_rows) + " rows in storage order",
                          Commits::kNo, [&] { return engine.Scan(); }));
  const std::string blob_size = std::to_string(sizes.blob_bytes / 1024) + " KB";
  results.push_back(
      timed(Thousands(sizes.blobs) + " BLOB values of " + blob_size + " written, one transaction",
            Commits::kYes, nothing_read([&] { engine.WriteBlobs(sizes.blobs, sizes.blob_bytes); })));
  results.push_back(timed(Thousands(sizes.blobs) + " BLOB values of " + blob_size + " read back",
                          Commits::kNo, [&] { return engine.ReadBlobs(sizes.blobs, sizes.blob_bytes); }));
  results.push_back(
      timed(Thousands(sizes.single_commits) + " inserts, each committed with a flush, multi-user",
            Commits::kYes, nothing_read([&] { engine.SingleCommits(1, sizes.single_commits, true); })));
  results.push_back(timed(
      Thousands(sizes.single_commits) + " inserts, each committed without a flush, multi-user", Commits::kYes,
      nothing_read([&] { engine.SingleCommits(single + 1, sizes.single_commits, false); })));
  // The report data is created without timing, like the other set-up steps between the timed ones.
  engine.CreateReportData(sizes.donors, sizes.donation_lines);
  const auto report = [&] { return engine.DonationReport(kReportFirstDay, kReportLastDay); };
  results.push_back(timed("donation report over a year: " + Thousands(sizes.donation_lines) +
                              " lines joined with " + Thousands(sizes.donors) + " donors, by date",
                          Commits::kNo, report));
  with_cache_as_ours(report);
  // The donor numbers are drawn outside the timed lambda.
  const std::vector<std::string> donors = DonorLookupOrder(sizes.donors, sizes.donor_lookups);
  results.push_back(timed(Thousands(sizes.donor_lookups) + " donor look-ups, each statement prepared anew",
                          Commits::kNo, [&] { return engine.DonorLookUps(donors); }));
  // The register replaces the report's "customer" table before the search is timed.
  engine.CreateDonorRegister(sizes.register_donors);
  const auto search = [&] { return engine.SearchDonors(SearchedNamePart(sizes.register_donors)); };
  results.push_back(timed(
      "donor search by part of a name over " + Thousands(sizes.register_donors) + " donors with Thai names",
      Commits::kNo, search));
  with_cache_as_ours(search);
  engine.PrepareDonationLines(own_folder);
  results.push_back(timed(
      Thousands(sizes.donation_lines) + " donation lines by SQL INSERT with 23 parameters, one transaction",
      Commits::kYes, nothing_read([&] { engine.InsertDonationLines(sizes.donation_lines); })));
  const std::vector<int32_t> bill_ids = LookupOrder(sizes.donation_lines, sizes.line_updates);
  // The offset is the line count, so each updated line gets MakeLine(bill_id + donation_lines),
  // values different from the ones it was inserted with.
  results.push_back(timed(
      Thousands(sizes.line_updates) + " SQL UPDATEs of a donation line by its indexed bill_id", Commits::kYes,
      [&] { return engine.UpdateDonationLines(bill_ids, static_cast<int32_t>(sizes.donation_lines)); }));
  // The stored count is derived from the line count. SaveDonations numbers its donations after
  // these.
  const int64_t stored = StoredDonations(sizes.donation_lines);
  engine.StoreDonations(stored);
  // The text says "donation" for exactly one and "donations" otherwise.
  results.push_back(timed(Thousands(sizes.saved_donations) + (sizes.saved_donations == 1 ? " donation" : " donations") +
                              " of " +
                              std::to_string(kLinesPerSavedDonation) + " lines saved as the window saves them, beside " +
                              Thousands(stored) + " donations",
                          Commits::kYes, [&] { return engine.SaveDonations(stored, sizes.saved_donations); }));
  // The engine is closed before the results are returned, so the next engine's run starts with
  // this one's database closed.
  engine.Close();
  return results;
}

namespace {

// Used only in the mismatch message. Text longer than the buffer is cut off by snprintf.
std::string Described(const Checksum& sum) {
  char text[160];
  std::snprintf(text, sizeof text, "%lld rows, amounts %.2f, %lld text bytes, counts %lld",
                static_cast<long long>(sum.rows), sum.amounts, static_cast<long long>(sum.text_bytes),
                static_cast<long long>(sum.counts));
  return text;
}

}  // namespace

void CheckSameResults(const std::vector<StepResult>& ours, const std::vector<StepResult>& theirs) {
  // Walks ours by index, so theirs must hold at least as many results, in the same step order.
  for (size_t i = 0; i < ours.size(); ++i) {
    if (!(ours[i].checksum == theirs[i].checksum))
      throw std::runtime_error("the engines read different results in: " + ours[i].work + " (" +
                               Described(ours[i].checksum) + " against " + Described(theirs[i].checksum) + ")");
  }
}

namespace {

// A peak of zero or less prints as "?". Otherwise KiB become MiB with one decimal, as in 3072
// giving "3.0".
std::string MiB(int64_t kib) {
  char text[32];
  if (kib <= 0) return "?";
  std::snprintf(text, sizeof text, "%.1f", static_cast<double>(kib) / 1024);
  return text;
}

// The ratio column shows 0.00 when the other side took no measurable time, instead of dividing by
// zero.
std::string Row(const std::string& work, const StepResult& ours, const StepResult& theirs) {
  char times[96];
  std::snprintf(times, sizeof times, " | %.3f | %.3f | %.2f | ", ours.seconds, theirs.seconds,
                theirs.seconds > 0 ? ours.seconds / theirs.seconds : 0.0);
  return "| " + work + times + MiB(ours.peak_kib) + " | " + MiB(theirs.peak_kib) + " |\n";
}

// A side's overall peak is the largest of its steps' peaks, not a sum.
int64_t SidePeak(const std::vector<StepResult>& results) {
  int64_t peak = 0;
  for (const StepResult& result : results) peak = std::max(peak, result.peak_kib);
  return peak;
}

}  // namespace

// reference holds a third run, with SQLite at journal_mode=OFF, paired by index with ours and
// theirs.
std::string ResultTable(const std::vector<StepResult>& ours, const std::vector<StepResult>& theirs,
                        const std::vector<StepResult>& reference, int64_t reference_cache_bytes) {
  std::string table =
      "| work | ours (s) | SQLite (s) | ours ÷ SQLite | ours peak (MiB) | SQLite peak (MiB) |\n"
      "|---|---:|---:|---:|---:|---:|\n";
  const std::string larger_cache =
      "reference, not a goal: the step above again, SQLite's cache as large as ours (" +
      Thousands(reference_cache_bytes) + " bytes)";
  for (size_t i = 0; i < ours.size(); ++i) {
    // A row repeated with the larger cache is labelled with its cache size instead of its work
    // text.
    table += Row(ours[i].reference ? larger_cache : ours[i].work, ours[i], theirs[i]);
    // Only the steps that commit get an extra row against the run without a journal, since a
    // journal matters only to commits.
    if (ours[i].commits)
      table += Row("reference, not a goal: the step above against SQLite with journal_mode=OFF", ours[i],
                   reference[i]);
  }
  // The footer gives each side's largest step peak, the run without a journal included.
  table += "\nPeak memory of a side (MiB, the largest of its steps' peaks): ours " + MiB(SidePeak(ours)) +
           ", SQLite " + MiB(SidePeak(theirs)) + ", SQLite with journal_mode=OFF " +
           MiB(SidePeak(reference)) + "\n";
  return table;
}
