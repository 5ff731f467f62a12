/*
 * Implements a TEMP database table: PrepareCreate installs a temporary page manager,
 * CreateRecordManager makes the append-only record manager, and FinishCreate makes a BLOB stream
 * only for tables with BLOB fields. The memory budget is read once at creation and given to both
 * managers. Commits record how many records stand, and rollbacks truncate back to that count. A
 * result table's structure can be kept and reused: StructureKeepable checks it, EmptyForKeeping
 * clears it, and MadeFrom then TakeUpAgain hand it to the next cursor. BLOB values are appended as
 * header-plus-data entries whose offsets the records hold.
 */
#include "engine/storage/temp/TemporaryTableData.h"

#include <algorithm>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/foundation/stream/VTRMemoryStream.h"
#include "engine/foundation/stream/VTRStreamChecks.h"
#include "engine/foundation/stream/VTRStreamMessages.h"
#include "engine/foundation/stream/VTRTemporaryStream.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/blob/LocalBlobStream.h"
#include "engine/storage/constraints/ConstraintManager.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/index/IndexManager.h"
#include "engine/storage/temp/TemporaryMemoryBudget.h"

namespace {

[[noreturn]] void RaiseNilPointer(int32_t native_error) {
  throw EVTRException(native_error, "Nil pointer occured");
}

}  // namespace

TVTRTemporaryTableData::TVTRTemporaryTableData(TVTRDatabaseData& database)
    : TVTRProcessTableData(database, nullptr) {}

void TVTRTemporaryTableData::PrepareCreate(TVTRCursor& cursor) {
  KeepInMemory = cursor.KeepTempInMemory;
  // MadeFrom compares this stored value with the current budget, since the managers were sized
  // with it.
  memory_budget_ = TemporaryMemoryBudget();
  ReplacePageManager(std::make_unique<TVTRTemporaryPageManager>(KeepInMemory, memory_budget_));
  blob_stream_.reset();
  committed_count_ = 0;
}

void TVTRTemporaryTableData::CreateRecordManager() {
  const int32_t record_size = GetRecordBufferSize();
  // Example: 100-byte records move 655 per block and 10,000-byte records 10, the kRecordsPerBlock
  // floor.
  RecordManager = std::make_unique<TVTRTemporaryRecordManager>(
      record_size, KeepInMemory, TVTRTemporaryRecordManager::kGrowthStep,
      std::max(kRecordsPerBlock, kMinBlockBytes / record_size), memory_budget_);
}

void TVTRTemporaryTableData::FinishCreate() {
  if (!BlobFieldNumbers().empty()) NewBlobStream();
}

void TVTRTemporaryTableData::NewBlobStream() {
  if (KeepInMemory)
    blob_stream_ = std::make_unique<TVTRMemoryStream>();
  else
    blob_stream_ = std::make_unique<TVTRTemporaryStream>(false);
}

void TVTRTemporaryTableData::EmptyStorage() {
  if (RecordManager) RecordManager->EmptyTable(kSystemSessionID);
  committed_count_ = 0;
  // A fresh stream replaces the old one, so every stored BLOB entry goes; tables without BLOB
  // fields get none.
  if (blob_stream_) NewBlobStream();
}

bool TVTRTemporaryTableData::StructureKeepable() const {
  return Cursors.empty() && FieldManager && RecordManager && IndexManager &&
         FieldManager->FirstBlobField() < 0 && !FieldManager->HasAutoincFields() &&
         IndexManager->IndexDefs.GetCount() == 0 &&
         (!ConstraintManager || ConstraintManager->ConstraintDefs.GetCount() == 0) &&
         !static_cast<const TVTRTemporaryPageManager&>(*PageManager).HandedOutPages();
}

void TVTRTemporaryTableData::EmptyForKeeping() {
  // A keepable table has no BLOB stream to renew.
  TemporaryRecords().EmptyKeepingFirstBlocks();
  committed_count_ = 0;
  TableName.clear();
  // A kept table must not carry the old name or search trace into the next result.
  SearchTrace = nullptr;
}

bool TVTRTemporaryTableData::MadeFrom(const TVTRCursor& cursor, const TVTRFieldDefs& field_defs,
                                      const TVTRIndexDefs& index_defs,
                                      const TVTRConstraintDefs& constraint_defs) const {
  const TVTRFieldDefs& fields = FieldManager->FieldDefs;
  // The budget is compared because the kept managers were sized with the budget current at their
  // creation.
  if (index_defs.GetCount() != 0 || constraint_defs.GetCount() != 0 ||
      fields.GetCount() != field_defs.GetCount() || KeepInMemory != cursor.KeepTempInMemory ||
      memory_budget_ != TemporaryMemoryBudget())
    return false;
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    if (!SameDefinitionWithoutDefault(fields.GetFieldDef(i), field_defs.GetFieldDef(i))) return false;
  return true;
}

void TVTRTemporaryTableData::TakeUpAgain(TVTRCursor& cursor, TVTRFieldDefs& field_defs) {
  TableName = cursor.TableName;
  const TVTRFieldDefs& fields = FieldManager->FieldDefs;
  // Copies object IDs by position, which relies on MadeFrom having matched the field count and
  // each definition in order.
  for (int32_t i = 0; i < fields.GetCount(); ++i)
    field_defs.GetFieldDef(i).ObjectID = fields.GetFieldDef(i).ObjectID;
  field_defs.Touch();
  InitCursorSizes(cursor);
  // Commits the creation, as CreateTable would.
  AutoCommit(SessionOf(&cursor), SessionInTransaction(cursor));
}

void TVTRTemporaryTableData::CommitSession(int32_t session_id) {
  TVTRProcessTableData::CommitSession(session_id);
  // Runs after the base commit: every record present now survives later rollbacks.
  if (RecordManager) committed_count_ = RecordManager->RecordCount;
}

void TVTRTemporaryTableData::AfterRollback(int32_t session_id) {
  TVTRProcessTableData::AfterRollback(session_id);
  // Drops every record inserted after the last commit.
  if (RecordManager) TemporaryRecords().Truncate(committed_count_);
}

void TVTRTemporaryTableData::SetNaturalRecNo(TVTRCursor& cursor, int64_t rec_no) {
  if (!RecordManager) RaiseNilPointer(10136);
  // Example: rec_no 5 selects number 4, and 1, 0 or negative values select number 0.
  cursor.CurrentRecordID = TVTRTemporaryRecordManager::RecordIDOf(rec_no < 2 ? 0 : rec_no - 1);
}

int64_t TVTRTemporaryTableData::GetNaturalRecNo(TVTRCursor& cursor) {
  if (!RecordManager) RaiseNilPointer(10137);
  return TVTRTemporaryRecordManager::NumberOf(cursor.CurrentRecordID) + 1;
}

int64_t TVTRTemporaryTableData::GetTableRecordCount(TVTRCursor& cursor) {
  if (!RecordManager) RaiseNilPointer(10133);
  return RecordManager->RecordCount;
}

void TVTRTemporaryTableData::SaveBlob(TVTRCursor& cursor, int32_t field_no, TVTRStream& blob) {
  if (!blob_stream_) RaiseNilPointer(10144);
  // An unmodified value leaves the record as it is.
  if (!blob.Modified()) return;
  uint8_t* record = cursor.CurrentRecord;
  // An empty value writes no entry and only sets the null bit.
  if (blob.Size() == 0) {
    SetBufferBit(true, field_no, record);
    return;
  }
  VTR_ASSERT(dynamic_cast<TVTRLocalBLOBStream*>(&blob) != nullptr);
  auto& local = static_cast<TVTRLocalBLOBStream&>(blob);
  TVTRStream& stored = local.Stored();
  const TVTRBLOBDescriptor descriptor = local.Value().Descriptor();
  // Entries are only ever appended, so the current size is the new entry's offset.
  const int64_t offset = blob_stream_->Size();
  SeekStreamChecked(*blob_stream_, 10422, offset);
  uint8_t header[kBlobEntryHeaderSize];
  // block_count is cut to its low 32 bits to fit the 4-byte header field.
  StoreU32(header, static_cast<uint32_t>(descriptor.block_count));
  StoreU64(header + 4, static_cast<uint64_t>(descriptor.uncompressed_size));
  StoreU64(header + 12, static_cast<uint64_t>(stored.Size()));
  WriteStreamChecked(header, kBlobEntryHeaderSize, *blob_stream_, 10145);
  stored.SaveToStream(*blob_stream_);
  StoreU64(record + FieldManager->FieldDefs.GetFieldDef(field_no).MemoryOffset,
           static_cast<uint64_t>(offset));
  SetBufferBit(false, field_no, record);
}

std::unique_ptr<TVTRStream> TVTRTemporaryTableData::OpenBlob(TVTRCursor& cursor, bool, int32_t field_no,
                                                             TVTRBlobOpenMode mode) {
  if (!blob_stream_) RaiseNilPointer(10140);
  const TVTRFieldDef& field = FieldManager->FieldDefs.GetFieldDef(field_no);
  TVTRBLOBDescriptor descriptor;
  descriptor.block_size = field.BlobBlockSize;
  descriptor.algorithm = static_cast<TVTRCompressionMethod>(field.BlobCompressionAlgorithm);
  descriptor.mode = field.BlobCompressionMode;
  auto stored = std::make_unique<TVTRTemporaryStream>(KeepInMemory);
  // The null bit, not the insert flag, tells a new value: a value saved into
  // a record not yet inserted reads back.
  const uint8_t* record = cursor.CurrentRecord;
  // Write mode, a missing record or a null value gives an empty stream marked as a new value.
  if (mode == bomWrite || record == nullptr || GetBufferBit(field_no, record))
    return std::make_unique<TVTRLocalBLOBStream>(std::move(stored), descriptor, true, &cursor, mode,
                                                 field_no);
  const auto offset = static_cast<int64_t>(LoadU64(record + field.MemoryOffset));
  SeekStreamChecked(*blob_stream_, 10141, offset);
  uint8_t header[kBlobEntryHeaderSize];
  ReadStreamChecked(header, kBlobEntryHeaderSize, *blob_stream_, 10142);
  const auto length = static_cast<int64_t>(LoadU64(header + 12));
  const int64_t available = blob_stream_->Size() - blob_stream_->Position();
  // Example: stream size 1000 and the position 920 after the header leave 80 bytes, so a stored
  // length of 100 raises 10142.
  if (length < 0 || length > available)
    throw EVTRException::CreateFmt(10142, kReadFailedFormat, blob_stream_->Position(), blob_stream_->Size(),
                                   length, available);
  stored->CopyBlocksFrom(*blob_stream_, offset + kBlobEntryHeaderSize, length);
  descriptor.block_count = LoadU32(header);
  descriptor.uncompressed_size = static_cast<int64_t>(LoadU64(header + 4));
  return std::make_unique<TVTRLocalBLOBStream>(std::move(stored), descriptor, false, &cursor, mode, field_no);
}
