/*
 * Keeps a table's BLOB field values. Each record's field bytes hold a stored-value reference and a
 * cache handle, and values written through streams wait in cache_. SaveRecordBlobs stores the
 * modified values either on a shared page found through BlobPageIndex or as a page sequence of
 * their own. The TVTRRecordBlobWrite it answers lists each field's old and new references, so the
 * caller can delete replaced values, release cache entries, or undo the stores. ByKind routes
 * reads and deletes by the reference's BlobID and probes the pages when the kind is unknown. The
 * metadata image carries the index root.
 */
#include "engine/storage/blob/DiskBlobManager.h"

#include <utility>

#include "engine/foundation/Invariant.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/containers/BufferBits.h"
#include "engine/storage/pager/ByteOrder.h"
#include "engine/storage/pager/PageHeader.h"
#include "engine/storage/blob/BlobPageSequence.h"
#include "engine/storage/blob/SmallBlobPage.h"

namespace {

[[noreturn]] void RaiseUnreadable() {
  throw EVTRException(20162, "Cannot read BLOB field value");
}

}  // namespace

TVTRRecordBlobWrite::TVTRRecordBlobWrite(TVTRRecordBlobWrite&& other) noexcept
    : manager_(other.manager_),
      session_id_(other.session_id_),
      record_(other.record_),
      changes_(std::move(other.changes_)) {
  // A moved-from vector is not guaranteed to be empty; clearing it makes the source's Finish and
  // Undo do nothing.
  other.changes_.clear();
}

void TVTRRecordBlobWrite::DeleteReplaced() {
  for (Change& change : changes_) {
    // This is a copy because DeleteBlobValue resets the reference it gets, while change.Old must
    // keep the old one for RestoreReferences.
    TVTRBlobReference old = change.Old;
    if (!old.HasStoredValue() || change.OldDeleted) continue;
    manager_->DeleteBlobValue(session_id_, old);
    // The flag lets a repeated call after a partial failure skip values already deleted.
    change.OldDeleted = true;
  }
}

void TVTRRecordBlobWrite::Finish() noexcept {
  // force releases the entries even though they are still marked modified; the cleared list makes
  // a later Undo do nothing.
  for (const Change& change : changes_) manager_->ReleaseBlob(record_, change.FieldNo, true);
  changes_.clear();
}

void TVTRRecordBlobWrite::Undo() noexcept {
  for (const Change& change : changes_) {
    TVTRBlobReference stored = change.New;
    if (!stored.HasStoredValue()) continue;
    // Errors are swallowed so that every new value is tried and the old references are still
    // restored.
    try {
      manager_->DeleteBlobValue(session_id_, stored);
    } catch (...) {
      // The value's pages stay unreferenced until the session rolls back.
    }
  }
  RestoreReferences();
}

void TVTRRecordBlobWrite::RestoreReferences() noexcept {
  // Writes each field's old reference back into the record buffer.
  for (const Change& change : changes_) manager_->SetBlobRef(record_, change.FieldNo, change.Old);
  changes_.clear();
}

TVTRDiskBlobManager::TVTRDiskBlobManager(TVTRPageManager& page_manager, TVTRBaseFieldManager& field_manager,
                                         TVTRBaseRecordManager& record_manager)
    : BlobPageIndex(page_manager),
      page_manager_(page_manager),
      field_manager_(field_manager),
      record_manager_(record_manager) {}

void TVTRDiskBlobManager::CreateStorage() {
  BlobPageIndex.CreateTree(kSystemSessionID);
}

void TVTRDiskBlobManager::DropStorage(int32_t session_id) {
  // Values are deleted record by record, when the table has BLOB fields, before the index tree is
  // dropped.
  if (field_manager_.HasBlobFields()) EmptyAll(session_id);
  BlobPageIndex.DropTree(session_id);
}

void TVTRDiskBlobManager::EmptyAll(int32_t session_id) {
  if (!field_manager_.HasBlobFields()) return;
  // Reading a stored record leaves the cache handles 0, so no cache entry is touched.
  std::vector<uint8_t> record(static_cast<size_t>(field_manager_.FieldDefs.GetRecordBufferSize()), 0);
  NavigationRequest request;
  request.Direction = fmNext;
  request.Bof = true;
  request.Buffer = record.data();
  for (;;) {
    // The result is reset before each call, so a call that does not set grOK ends the walk.
    request.Result = grError;
    record_manager_.GetRecord(session_id, request);
    if (request.Result != grOK) break;
    // Deletes shared and sequence values alike; the index is emptied only after the walk.
    DeleteRecordBlobs(session_id, record.data());
  }
  BlobPageIndex.EmptyTree(session_id);
}

void TVTRDiskBlobManager::LoadMetadata(TStream& stream) {
  uint8_t image[kBlobManagerMetadataSize];
  stream.ReadBuffer(image, kBlobManagerMetadataSize);
  // The index root is kept as an i32 at the start of the image.
  BlobPageIndex.SetRoot(LoadI32(image));
}

void TVTRDiskBlobManager::SaveMetadata(TStream& stream) const {
  uint8_t image[kBlobManagerMetadataSize];
  StoreI32(image, BlobPageIndex.Root());
  stream.WriteBuffer(image, kBlobManagerMetadataSize);
}

bool TVTRDiskBlobManager::IsBlobField(int32_t field_no) const {
  return IsBlobBaseType(field_manager_.FieldDefs.GetFieldDef(field_no).BaseType);
}

uint8_t* TVTRDiskBlobManager::FieldOf(uint8_t* record, int32_t field_no) const {
  VTR_ASSERT(IsBlobField(field_no));
  return record + field_manager_.FieldDefs.GetFieldDef(field_no).MemoryOffset;
}

const uint8_t* TVTRDiskBlobManager::FieldOf(const uint8_t* record, int32_t field_no) const {
  VTR_ASSERT(IsBlobField(field_no));
  return record + field_manager_.FieldDefs.GetFieldDef(field_no).MemoryOffset;
}

bool TVTRDiskBlobManager::IsNull(const uint8_t* record, int32_t field_no) const {
  // This is the field's bit in the record buffer; SaveBlob sets it for an empty stream.
  return GetBufferBit(field_no, record);
}

TVTRBlobReference TVTRDiskBlobManager::GetBlobRef(const uint8_t* record, int32_t field_no,
                                                  CachedBlobValue*& cache) {
  const uint8_t* field = FieldOf(record, field_no);
  // cache is null when the handle names no entry, e.g. the 0 that reading a stored record leaves.
  cache = cache_.Find(LoadBlobCacheHandle(field));
  return LoadBlobReference(field);
}

void TVTRDiskBlobManager::SetBlobRef(uint8_t* record, int32_t field_no,
                                     const TVTRBlobReference& reference) const {
  StoreBlobReference(FieldOf(record, field_no), reference);
}

CachedBlobValue& TVTRDiskBlobManager::NewCachedValue(uint8_t* record, int32_t field_no) {
  uint8_t* field = FieldOf(record, field_no);
  // The new handle replaces the field's old one; SaveBlob releases any earlier entry before
  // calling this.
  const uint32_t handle = cache_.Add();
  StoreBlobCacheHandle(field, handle);
  return *cache_.Find(handle);
}

void TVTRDiskBlobManager::ReleaseBlob(uint8_t* record, int32_t field_no, bool force) {
  if (record == nullptr) return;
  uint8_t* field = FieldOf(record, field_no);
  const uint32_t handle = LoadBlobCacheHandle(field);
  const CachedBlobValue* entry = cache_.Find(handle);
  // Without force, an entry still waiting to be stored is kept, so unsaved data is not lost.
  if (entry == nullptr || (entry->Modified && !force)) return;
  cache_.Remove(handle);
  // Handle 0 marks the field as having no cache entry.
  StoreBlobCacheHandle(field, 0);
}

void TVTRDiskBlobManager::SaveBlob(uint8_t* record, int32_t field_no, TVTRLocalBLOBStream& stream) {
  // An unmodified stream leaves the field as it is.
  if (!stream.Modified()) return;
  // Any earlier unsaved value for the field is dropped in favour of the stream's.
  ReleaseBlob(record, field_no, true);
  // Every block holds at least its header, so a value that fits memory has
  // fewer blocks than an i32 counts.
  const TVTRBLOBDescriptor descriptor = stream.Value().Descriptor();
  const bool empty = stream.Size() == 0;
  CachedBlobValue value;
  value.BlockCount = static_cast<int32_t>(descriptor.block_count);
  value.UncompressedSize = descriptor.uncompressed_size;
  value.Modified = true;
  TVTRTemporaryStream& stored = stream.Stored();
  if (stored.InMemory()) {
    // The stream is being closed: its block becomes the value as it is, and
    // the value's only copy is the one into its pages.
    value.DataSize = static_cast<int32_t>(stored.Size());
    value.Data.reset(static_cast<uint8_t*>(stored.TakeMemory()));
  } else if (uint8_t* data = value.Allocate(stored.Size()); value.DataSize > 0) {
    stored.SetPosition(0);
    stored.ReadBuffer(data, value.DataSize);
  }
  // Marked modified above, the entry is what SaveRecordBlobs stores next.
  NewCachedValue(record, field_no) = std::move(value);
  // An empty stream makes the field null.
  SetBufferBit(empty, field_no, record);
}

void TVTRDiskBlobManager::ReadBlob(int32_t session_id, uint8_t* record, TVTRTemporaryStream& destination,
                                   TVTRBLOBDescriptor& descriptor, int32_t field_no) {
  // A null field gets a zero descriptor and no bytes.
  if (IsNull(record, field_no)) {
    descriptor.block_count = 0;
    descriptor.uncompressed_size = 0;
    return;
  }
  CachedBlobValue* entry = nullptr;
  const TVTRBlobReference reference = GetBlobRef(record, field_no, entry);
  CachedBlobValue stored;
  // A cached value takes precedence over the stored one; a field with neither raises 20162.
  if (entry != nullptr) {
    // A value written for the record and not yet stored: the stream gets a copy.
    if (entry->DataSize > 0) destination.WriteBuffer(entry->Bytes(), entry->DataSize);
  } else {
    // A stored value is read for the stream alone: its block becomes the stream's bytes.
    if (!reference.HasStoredValue()) RaiseUnreadable();
    ReadBlobValue(session_id, stored, reference);
    // Pointing entry at the local value lets the descriptor lines below serve both paths.
    entry = &stored;
    if (stored.DataSize > 0) destination.AdoptMemory(std::move(stored.Data));
  }
  descriptor.block_count = entry->BlockCount;
  descriptor.uncompressed_size = entry->UncompressedSize;
}

std::unique_ptr<TVTRDeferredPageRead> TVTRDiskBlobManager::DeferBlobRead(int32_t session_id, uint8_t* record,
                                                                         TVTRBLOBDescriptor& descriptor,
                                                                         int32_t field_no) {
  // nullptr leaves the caller to ReadBlob: this happens when the page manager cannot defer, the
  // field is null, a written value is cached, or the value is not known to be a sequence.
  if (!page_manager_.MayDeferReads() || IsNull(record, field_no)) return nullptr;
  CachedBlobValue* entry = nullptr;
  const TVTRBlobReference reference = GetBlobRef(record, field_no, entry);
  if (entry != nullptr || reference.BlobID != kSequenceBlobID) return nullptr;
  // Only the block count and the uncompressed size are taken from the sequence's header.
  CachedBlobValue header;
  auto read = TVTRBlobPageSequence(page_manager_, session_id).DeferRead(reference.PageNo, header);
  descriptor.block_count = header.BlockCount;
  descriptor.uncompressed_size = header.UncompressedSize;
  return read;
}

TVTRRecordBlobWrite TVTRDiskBlobManager::SaveRecordBlobs(int32_t session_id, uint8_t* record, bool update) {
  TVTRRecordBlobWrite write(*this, session_id, record);
  const int32_t field_count = field_manager_.FieldDefs.GetCount();
  const int32_t first_blob_field = field_manager_.FirstBlobField();
  try {
    // A negative first BLOB field means there is none, and the loop does not run.
    for (int32_t field_no = first_blob_field; first_blob_field >= 0 && field_no < field_count; ++field_no) {
      if (!IsBlobField(field_no)) continue;
      CachedBlobValue* entry = nullptr;
      const TVTRBlobReference old = GetBlobRef(record, field_no, entry);
      const bool modified = entry != nullptr && entry->Modified;
      // A field is skipped unless a written value waits in the cache, or the field is null while
      // still naming a stored value.
      if (!modified && !(IsNull(record, field_no) && old.HasStoredValue())) continue;
      // Room for every change before the first value is stored, so none is stored unlisted.
      if (write.changes_.empty()) write.changes_.reserve(field_count);
      if (!modified) {
        // Set to null through its value: the stored record names the value
        // until the update stands. A new record never owns a value it did
        // not store, so an insert only drops the reference.
        write.changes_.push_back({field_no, old, kNoBlobValue, !update});
        SetBlobRef(record, field_no, kNoBlobValue);
        continue;
      }
      // A value with uncompressed size 0 is not stored, and the field gets no reference.
      const TVTRBlobReference stored =
          entry->UncompressedSize > 0 ? StoreBlobValue(session_id, *entry) : kNoBlobValue;
      // The change is listed right after the store; the reserve above keeps this push from
      // failing.
      write.changes_.push_back({field_no, old, stored, false});
      SetBlobRef(record, field_no, stored);
    }
  } catch (...) {
    // Every value stored so far is deleted and the old references are restored before the error
    // goes on.
    write.Undo();
    throw;
  }
  // The cache entries stay until the caller's Finish releases them.
  return write;
}

void TVTRDiskBlobManager::DeleteRecordBlobs(int32_t session_id, uint8_t* record) {
  const int32_t field_count = field_manager_.FieldDefs.GetCount();
  // Walks every field, not only those from the first BLOB field on.
  for (int32_t field_no = 0; field_no < field_count; ++field_no) {
    if (IsBlobField(field_no)) DeleteBlobField(session_id, record, field_no);
  }
}

void TVTRDiskBlobManager::DeleteBlobField(int32_t session_id, uint8_t* record, int32_t field_no) {
  // A null field may still name a value: one set to null through its value
  // by an update that left the value stored.
  CachedBlobValue* entry = nullptr;
  TVTRBlobReference reference = GetBlobRef(record, field_no, entry);
  if (reference.HasStoredValue()) {
    DeleteBlobValue(session_id, reference);
    // DeleteBlobValue has reset reference to no value, and that is written into the record.
    SetBlobRef(record, field_no, reference);
  }
  // Cleared so that a later ReleaseBlob without force drops the entry.
  if (entry != nullptr) entry->Modified = false;
}

TVTRBlobReference TVTRDiskBlobManager::StoreBlobValue(int32_t session_id, const CachedBlobValue& value) {
  // Values that fit a shared page go there; others get a sequence and kSequenceBlobID, so reading
  // them needs no probe.
  if (FitsSharedPage(value.DataSize, page_manager_.PageDataSize())) return StoreShared(session_id, value);
  return {TVTRBlobPageSequence(page_manager_, session_id).Store(value), kSequenceBlobID};
}

TVTRBlobReference TVTRDiskBlobManager::StoreShared(int32_t session_id, const CachedBlobValue& value) {
  // The room needed includes the value header.
  const int32_t amount = kBlobValueHeaderSize + value.DataSize;
  int32_t page_no = -1;
  const bool found = BlobPageIndex.FindPageWithRoom(session_id, amount, page_no);
  // A page with room is reused; otherwise a new page is added.
  HeldPage page(found ? page_manager_.GetPage(session_id, page_no, ptTableBlob)
                      : page_manager_.AddPage(session_id, ptTableBlob));
  page_no = page->PageNo();
  TVTRSmallBlobPage shared(*page);
  try {
    const TVTRBlobReference reference = shared.AddBlob(value);
    try {
      // When the index cannot record the amount, the value is taken off the page again.
      BlobPageIndex.AddAmount(session_id, amount, page_no);
    } catch (...) {
      shared.DeleteBlob(reference);
      throw;
    }
    return reference;
  } catch (...) {
    // A page added for this value alone is deleted again; a reused page keeps its other values.
    if (!found) page_manager_.DeletePage(session_id, page_no);
    throw;
  }
}

template <typename Sequence, typename Shared>
void TVTRDiskBlobManager::ByKind(int32_t session_id, const TVTRBlobReference& reference, Sequence&& sequence,
                                 Shared&& shared) {
  // kSequenceBlobID means a sequence, and any other known ID means a shared page.
  if (reference.BlobID == kSequenceBlobID) return sequence();
  if (reference.BlobID != kUnknownBlobID) return shared();
  // An unknown kind is guessed with IsLargeBlob; when the guessed reader throws an Exception, the
  // other kind is tried and its error propagates.
  const bool large = IsLargeBlob(session_id, reference);
  try {
    large ? sequence() : shared();
  } catch (const Exception&) {
    large ? shared() : sequence();
  }
}

void TVTRDiskBlobManager::ReadBlobValue(int32_t session_id, CachedBlobValue& value,
                                        const TVTRBlobReference& reference) {
  ByKind(
      session_id, reference,
      [&] { TVTRBlobPageSequence(page_manager_, session_id).Read(reference.PageNo, value); },
      [&] { ReadShared(session_id, value, reference); });
}

void TVTRDiskBlobManager::ReadShared(int32_t session_id, CachedBlobValue& value,
                                     const TVTRBlobReference& reference) {
  HeldPage page(page_manager_.GetPage(session_id, reference.PageNo, ptTableBlob));
  // A reference that the page does not hold raises 20162.
  if (!TVTRSmallBlobPage(*page).ReadBlob(value, reference)) RaiseUnreadable();
}

void TVTRDiskBlobManager::DeleteBlobValue(int32_t session_id, TVTRBlobReference& reference) {
  ByKind(
      session_id, reference,
      [&] { TVTRBlobPageSequence(page_manager_, session_id).Delete(reference.PageNo); },
      [&] { DeleteShared(session_id, reference); });
  // Reached only when the delete succeeded; on a throw the reference is unchanged.
  reference = kNoBlobValue;
}

void TVTRDiskBlobManager::DeleteShared(int32_t session_id, const TVTRBlobReference& reference) {
  HeldPage page(page_manager_.GetPage(session_id, reference.PageNo, ptTableBlob));
  TVTRSmallBlobPage shared(*page);
  const int32_t freed = shared.DeleteBlob(reference);
  const bool emptied = shared.GetCount() == 0;
  // The hold is released before the page is deleted.
  page.Release();
  if (emptied) page_manager_.DeletePage(session_id, reference.PageNo);
  // The freed bytes are subtracted from the page's amount in the index.
  BlobPageIndex.SubtractAmount(session_id, freed, reference.PageNo);
}

bool TVTRDiskBlobManager::IsLargeBlob(int32_t session_id, const TVTRBlobReference& reference) {
  // A page whose header and locator fit a sequence counts as large; any read failure counts as
  // small.
  return TVTRBlobPageSequence(page_manager_, session_id).IsSequence(reference.PageNo);
}
