#include "engine/storage/pager/BootRegister.h"

#include <array>
#include <span>
#include <string_view>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/pager/BootRecord.h"
#include "engine/storage/pager/ByteOrder.h"
#include "platform/os/FileSystem.h"

namespace {

// Native codes of the register's own failures.
constexpr int32_t kRegisterWriteError = 30515;
constexpr int32_t kRegisterReadError = 30516;
constexpr int32_t kRegisterCreateError = 30517;
constexpr int32_t kRegisterDeleteError = 30518;

constexpr std::string_view kRegisterSignature = "VANTORBOOTMARKER";

}  // namespace

std::string BootRegisterFileName(const std::string& database_file_name) {
  return database_file_name + "-boots";
}

int32_t FirstBootMarkerOf(const std::string& boot) {
  uint64_t hash = 14695981039346656037ULL;  // FNV-1a
  for (const char c : boot) hash = (hash ^ static_cast<uint8_t>(c)) * 1099511628211ULL;
  return static_cast<int32_t>(hash % static_cast<uint64_t>(kBootMarkerCount));
}

TVTRBootRegister::Records TVTRBootRegister::RecordsOf(TVTRDatabaseFile& file) {
  const std::vector<uint8_t> bytes = ReadBootRecords(file, kBootClaimSize, kRegisterReadError);
  Records records;
  for (size_t at = 0; at < bytes.size(); at += kBootClaimSize) {
    const std::span<const uint8_t> record = std::span(bytes).subspan(at, kBootClaimSize);
    std::optional<std::string> boot = IdentityOfBootRecord(kRegisterSignature, record);
    const int32_t marker = LoadI32(record.data() + kBootRecordFieldsOffset);
    if (boot && marker >= 0 && marker < kBootMarkerCount) {
      records.push_back(BootClaim{std::move(*boot), marker});
    } else {
      records.emplace_back();
    }
  }
  return records;
}

std::optional<TVTRBootRegister::Records> TVTRBootRegister::Read() {
  try {
    if (!FileExists(file_name_)) return Records{};
    TVTRDatabaseFile file;
    file.OpenFile(file_name_, famRead, fsmDenyNone);
    return RecordsOf(file);
  } catch (const EVTRException&) {
    // The last writer's close may have deleted it since: it claimed nothing held.
    if (!FileExists(file_name_)) return Records{};
    return std::nullopt;
  }
}

bool TVTRBootRegister::IsClaimAt(const Records& records, size_t place) {
  const std::optional<BootClaim>& record = records[place];
  if (!record) return false;
  for (size_t before = 0; before < place; ++before)
    if (records[before] && records[before]->Marker == record->Marker) return false;
  return true;
}

void TVTRBootRegister::Claim(const std::function<uint32_t()>& permissions) {
  held_.reset();
  const std::string& boot = database_.BootIdentity();
  // A claim by a process whose locks are not kept would name a boot at a
  // marker that another may take meanwhile.
  if (boot.empty() || database_.LockingUnsupported()) return;
  try {
    TVTRDatabaseFile file;
    file.OpenOrCreateFile(file_name_, permissions(), kRegisterCreateError);
    const Records records = RecordsOf(file);
    for (size_t place = 0; place < records.size(); ++place) {
      if (records[place] && records[place]->Boot == boot && IsClaimAt(records, place)) {
        Hold(records[place]->Marker);
        return;
      }
    }
    const std::optional<int32_t> marker = FreeMarkerFrom(FirstBootMarkerOf(boot));
    if (!marker) return;
    const std::optional<size_t> place = PlaceForClaimOf(records, *marker);
    if (!place) return;
    std::array<uint8_t, kBootClaimSize> record{};
    StoreI32(record.data() + kBootRecordFieldsOffset, *marker);
    SealBootRecord(kRegisterSignature, boot, record);
    file.WriteBuffer(record.data(), kRegisterWriteError, static_cast<int64_t>(*place) * kBootClaimSize,
                     kBootClaimSize);
    file.CloseFile();
    // Claimed before it is held: whoever sees it held reads this boot's claim.
    Hold(*marker);
  } catch (const EVTRException&) {
    // Nothing held: at most a needless repair request.
  }
}

std::optional<int32_t> TVTRBootRegister::FreeMarkerFrom(int32_t marker) const {
  // Held ones are claimed by running boots, or by writers of an earlier
  // engine that keeps no register.
  for (int64_t tried = 0; tried < kMostBootRecords; ++tried) {
    switch (database_.BootMarkerHolders(marker)) {
      case RegionState::kFree:
        return marker;
      case RegionState::kUnavailable:
        return std::nullopt;
      case RegionState::kLocked:
        break;
    }
    marker = (marker + 1) % kBootMarkerCount;
  }
  return std::nullopt;
}

std::optional<size_t> TVTRBootRegister::PlaceForClaimOf(const Records& records, int32_t marker) const {
  for (size_t place = 0; place < records.size(); ++place)
    if (records[place] && records[place]->Marker == marker) return place;
  for (size_t place = 0; place < records.size(); ++place) {
    if (!records[place] || database_.BootMarkerHolders(records[place]->Marker) == RegionState::kFree)
      return place;
  }
  if (static_cast<int64_t>(records.size()) < kMostBootRecords) return records.size();
  return std::nullopt;
}

void TVTRBootRegister::Hold(int32_t marker) {
  if (database_.HoldBootMarker(marker)) held_ = marker;
}

RegionState TVTRBootRegister::WritersUnder(const std::string& boot) {
  if (boot.empty()) return RegionState::kFree;
  // The writers of this boot all hold the marker of the one claim that names
  // it: each joins that claim, and within one boot no two records name one
  // marker (a claim writes over the record that names its marker).
  if (boot == database_.BootIdentity())
    return held_ ? database_.BootMarkerHolders(*held_) : RegionState::kUnavailable;
  const std::optional<Records> records = Read();
  if (!records) return RegionState::kUnavailable;
  RegionState writers = RegionState::kFree;
  for (size_t place = 0; place < records->size(); ++place) {
    const std::optional<BootClaim>& record = (*records)[place];
    if (!record || record->Boot != boot || !IsClaimAt(*records, place)) continue;
    const RegionState holders = database_.BootMarkerHolders(record->Marker);
    if (holders == RegionState::kUnavailable) writers = RegionState::kUnavailable;
    if (holders != RegionState::kLocked) continue;
    // Its holders claimed it before they took it: read now, the claim names their boot.
    const std::optional<Records> again = Read();
    if (!again) return RegionState::kUnavailable;
    if (place < again->size() && (*again)[place] == record && IsClaimAt(*again, place))
      return RegionState::kLocked;
  }
  return writers;
}

void TVTRBootRegister::RemoveUnlessHeld() {
  if (database_.BootMarkerHolders(0, kBootMarkerCount) == RegionState::kFree) Remove();
}

void TVTRBootRegister::Remove() {
  DeleteFileBesideDatabase(file_name_, kRegisterDeleteError);
}
