/*
 * Passes each of VtrEngine's donation-line steps on to its DonationLines object.
 * PrepareDonationLines makes that object on "lines.vtr" in the given folder, so it must run before
 * the other four.
 */
#include "bench/compare/VtrDonationLines.h"
#include "bench/compare/VtrSqlSide.h"

void VtrEngine::PrepareDonationLines(const std::string& folder) {
  // A process has one engine runtime: the report's components and theirs go first.
  sql_.reset();
  lines_ = std::make_unique<DonationLines>(folder + "/lines.vtr");
}

void VtrEngine::InsertDonationLines(int64_t count) {
  lines_->Insert(count);
}

Checksum VtrEngine::UpdateDonationLines(const std::vector<int32_t>& bill_ids, int32_t offset) {
  return lines_->Update(bill_ids, offset);
}

void VtrEngine::StoreDonations(int64_t count) {
  lines_->StoreDonations(count);
}

Checksum VtrEngine::SaveDonations(int64_t stored, int64_t count) {
  return lines_->SaveDonations(stored, count);
}
