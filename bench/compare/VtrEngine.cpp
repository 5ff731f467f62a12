/*
 * Runs the benchmark steps on the engine's local session and cursors directly. Create makes a
 * single-user file holding the Donation, Ledger and Picture tables and keeps a Table wrapper on
 * Donation, which BulkInsert, LookUp and Scan work through; the BLOB steps and SingleCommits open
 * their own wrappers for the length of the call. A session's user mode is set when the session is
 * built, so SingleCommits rebuilds it as multi-user, and CreateReportData drops it before the SQL
 * components take over the file. Every wrapper's cursor points at the session, so Disconnect,
 * Close and the destructor free the wrappers before the session.
 */
#include "bench/compare/VtrEngine.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "bench/compare/VtrDonationLines.h"
#include "bench/compare/VtrSqlSide.h"
#include "engine/storage/pager/PageManager.h"
#include "engine/storage/temp/TemporaryMemoryBudget.h"

namespace {

// Field positions in the row tables. CreateRowTable adds the fields in this order, and
// SetFieldData and GetFieldData address fields by these numbers, so both lists must change
// together.
enum RowField : int32_t {
  kID,
  kDonor,
  kAmount,
  kDonatedOn,
  kReceipt,
  kCategory,
  kQuantity,
  kNote,
  kVerified,
  kReference
};
// Positions of the two fields that CreatePictureTable adds, in the same order.
enum PictureField : int32_t { kPictureID, kPictureData };

constexpr int32_t kPageSize = 4096;
constexpr int32_t kPagesPerExtent = 8;

// Appends one field definition; callers pass a size for the string fields and 0 for the rest.
void AddField(TVTRFieldDefs& fields, const char* name, TVTRAdvancedDataType type, int32_t size) {
  TVTRFieldDef& field = fields.AddFieldDef();
  field.Name = name;
  field.SetDataType(type, size);
}

// Appends an index on the single column field, refusing duplicate keys when unique is set.
void AddIndex(TVTRIndexDefs& indexes, const std::string& name, const char* field, bool unique) {
  TVTRIndexDef& index = indexes.AddIndexDef();
  index.Name = name;
  index.SetColumnCount(1);
  index.GetColumn(0).FieldName = field;
  index.Unique = unique;
}

// Builds a table with the ten fields of a DonationRow and two indexes named after the table, so
// "Donation" gets DonationByID, which LookUp selects, and DonationByDonor.
void CreateRowTable(TVTRLocalSession& session, const std::string& name) {
  TVTRFieldDefs fields;
  AddField(fields, "ID", adtInteger, 0);
  AddField(fields, "DONOR", adtString, kDonorChars);
  AddField(fields, "AMOUNT", adtFloat, 0);
  AddField(fields, "DONATED_ON", adtDate, 0);
  AddField(fields, "RECEIPT", adtInteger, 0);
  AddField(fields, "CATEGORY", adtString, kCategoryChars);
  AddField(fields, "QUANTITY", adtSmallInt, 0);
  AddField(fields, "NOTE", adtString, kNoteChars);
  AddField(fields, "VERIFIED", adtLogical, 0);
  AddField(fields, "REFERENCE", adtLargeInt, 0);
  TVTRIndexDefs indexes;
  AddIndex(indexes, name + "ByID", "ID", true);
  AddIndex(indexes, name + "ByDonor", "DONOR", false);
  // As the table component does, the unique index gets the constraint that
  // refuses duplicates, so both engines check uniqueness on every insert.
  TVTRConstraintDefs constraints;
  // TargetName ties the constraint to the ByID index, so it checks the same key that the index
  // holds.
  TVTRConstraintDefUnique& unique = constraints.AddUnique();
  unique.Name = "C_Unique$ID";
  unique.TargetName = name + "ByID";
  unique.KeyColumns = {{"ID", 0}};
  TVTRLocalCursor cursor;
  cursor.Session = &session;
  cursor.TableName = name;
  cursor.CreateTable(fields, indexes, constraints);
}

// Only the ID and a BLOB field, with no index and no constraint.
void CreatePictureTable(TVTRLocalSession& session) {
  TVTRFieldDefs fields;
  AddField(fields, "ID", adtInteger, 0);
  AddField(fields, "DATA", adtBlob, 0);
  TVTRLocalCursor cursor;
  cursor.Session = &session;
  cursor.TableName = "Picture";
  cursor.CreateTable(fields, TVTRIndexDefs{}, TVTRConstraintDefs{});
}

}  // namespace

// The constructor sizes the record and key buffers from the cursor after OpenTable and
// InitFieldDefs, and zero-fills them. CurrentRecord keeps record_'s data pointer, so every
// GetRecord lands where ReadRow reads, and record_ must never be resized afterwards.
class VtrEngine::Table {
 public:
  Table(TVTRLocalSession& session, const std::string& name) {
    cursor_.Session = &session;
    cursor_.TableName = name;
    cursor_.OpenTable(nullptr, nullptr, nullptr);
    cursor_.InitFieldDefs();
    record_.assign(static_cast<size_t>(cursor_.RecordBufferSize), 0);
    key_.assign(static_cast<size_t>(cursor_.KeyBufferSize), 0);
    cursor_.CurrentRecord = record_.data();
  }

  TVTRLocalCursor& Cursor() { return cursor_; }

  // Clears the record buffer, copies each DonationRow member to its field position, then posts.
  // Strings are passed as C strings.
  void Insert(const DonationRow& row) {
    cursor_.InitRecord(record_.data(), true);
    uint8_t* record = record_.data();
    // The logical field is set from a 16-bit value, -1 for true and 0 for false; ReadRow takes any
    // nonzero value as true.
    const int16_t verified = row.verified ? -1 : 0;
    cursor_.SetFieldData(kID, &row.id, record);
    cursor_.SetFieldData(kDonor, row.donor.c_str(), record);
    cursor_.SetFieldData(kAmount, &row.amount, record);
    cursor_.SetFieldData(kDonatedOn, &row.donated_on, record);
    cursor_.SetFieldData(kReceipt, &row.receipt, record);
    cursor_.SetFieldData(kCategory, row.category.c_str(), record);
    cursor_.SetFieldData(kQuantity, &row.quantity, record);
    cursor_.SetFieldData(kNote, row.note.c_str(), record);
    cursor_.SetFieldData(kVerified, &verified, record);
    cursor_.SetFieldData(kReference, &row.reference, record);
    Post();
  }

  // Any nonzero LastResult after the post is turned into an exception that names the table and the
  // code, so a refused insert stops the step instead of passing unnoticed.
  void Post() {
    cursor_.Post(true);
    if (cursor_.LastResult != 0)
      throw std::runtime_error("post of " + cursor_.TableName + " ended with " +
                               std::to_string(cursor_.LastResult));
  }

  // Reads every field of the current record, as a dataset showing it would.
  void ReadRow(Checksum& sum) {
    // Only the amount and the byte lengths of the three strings go into sum. One char buffer
    // serves the three string fields in turn, and a field for which GetFieldData returns false
    // counts as an empty string.
    const uint8_t* record = record_.data();
    DonationRow row;
    char text[kNoteChars + 1];
    int16_t verified = 0;
    cursor_.GetFieldData(kID, &row.id, record);
    row.donor = cursor_.GetFieldData(kDonor, text, record) ? text : "";
    cursor_.GetFieldData(kAmount, &row.amount, record);
    cursor_.GetFieldData(kDonatedOn, &row.donated_on, record);
    cursor_.GetFieldData(kReceipt, &row.receipt, record);
    row.category = cursor_.GetFieldData(kCategory, text, record) ? text : "";
    cursor_.GetFieldData(kQuantity, &row.quantity, record);
    row.note = cursor_.GetFieldData(kNote, text, record) ? text : "";
    cursor_.GetFieldData(kVerified, &verified, record);
    row.verified = verified != 0;
    cursor_.GetFieldData(kReference, &row.reference, record);
    sum.Add(row.amount, static_cast<int64_t>(row.donor.size() + row.category.size() + row.note.size()));
  }

  // Positions on the record with that ID through the unique index.
  bool Find(int32_t id) {
    // The key buffer is cleared and given the ID for a search on one key field. GotoKey only
    // positions the cursor, and GetRecord(fmCurrent) then loads that record into the record
    // buffer. The result is false if either step fails. The caller must select the ID index first,
    // as LookUp does.
    cursor_.InitRecordBuffer(key_.data());
    cursor_.SetFieldData(kID, &id, key_.data());
    cursor_.SearchKey = key_.data();
    cursor_.SearchKeyFieldCount = 1;
    return cursor_.GotoKey(true) && cursor_.GetRecord(fmCurrent) == grOK;
  }

 private:
  TVTRLocalCursor cursor_;
  std::vector<uint8_t> record_;
  std::vector<uint8_t> key_;
};

VtrEngine::VtrEngine() = default;

// Frees the parts in the same order as Close and swallows any exception, because a destructor must
// not throw.
VtrEngine::~VtrEngine() {
  try {
    sql_.reset();
    Disconnect();
    lines_.reset();
  } catch (...) {
  }
}

// The capacity is widened to 64 bits before it is multiplied by the 4096-byte page size, so the
// product cannot overflow 32 bits.
int64_t VtrEngine::PageCacheBytes() {
  return int64_t{kMaxCacheCapacity} * kPageSize;
}

int64_t VtrEngine::CacheBytes() const {
  return PageCacheBytes() + TemporaryMemoryBudget();
}

// The first line builds its figures from PageCacheBytes, TemporaryMemoryBudget and CacheBytes, so
// the reported sizes always match those functions.
std::vector<std::string> VtrEngine::Settings() const {
  return {
      "page size 4096, 8 pages per extent, a page cache of at most " + std::to_string(kMaxCacheCapacity) +
          " pages: " + std::to_string(PageCacheBytes()) +
          " bytes; a temporary table (the report's rows, a sort) keeps up to " +
          std::to_string(TemporaryMemoryBudget()) +
          " bytes in memory before it spills: " + std::to_string(CacheBytes()) + " bytes in all",
      "flushed commits: the session's Commit(flush), fdatasync before and after the pages are written "
      "and after the header; commits without a flush: the automatic commit of a Post outside a transaction",
      "single-user for the one-transaction steps, look-ups and scan; multi-user for the single commits",
      "SQL work: a query component on a multi-user database component, the statements as the windows "
      "write them",
      "donation lines: the window's statement texts through a query component on a multi-user database "
      "component of their own file, parameters set by name before every run (a run whose parameters keep "
      "their types keeps "
      "the parse of the last)",
      "donor search: the register's text on the query component, its result a copy of the rows found; "
      "donation save: "
      "the window's queries, its numbering and list read live as the window reads them"};
}

// Builds a session that is not yet connected; the caller then creates the database or connects.
// multi_user_ keeps the mode so that SingleCommits can tell whether it must rebuild the session.
void VtrEngine::NewSession(bool multi_user) {
  session_ = std::make_unique<TVTRLocalSession>();
  session_->DatabaseName = "bench";
  session_->DatabaseFileName = file_;
  session_->MaxConnections = 8;
  session_->PageSize = kPageSize;
  session_->PagesPerExtent = kPagesPerExtent;
  session_->MultiUser = multi_user;
  multi_user_ = multi_user;
}

// The Donation wrapper's cursor points at the session, so it goes first; then the session is
// disconnected and freed. With no session, only the wrapper is reset.
void VtrEngine::Disconnect() {
  donation_.reset();
  if (session_) session_->SetConnected(false);
  session_.reset();
}

// The file is created through a single-user session, which is left connected. All three tables
// must exist before the Table wrapper opens Donation.
void VtrEngine::Create(const std::string& folder) {
  file_ = folder + "/bench.vtr";
  NewSession(false);
  session_->CreateDatabase();
  session_->SetConnected(true);
  CreateRowTable(*session_, "Donation");
  CreateRowTable(*session_, "Ledger");
  CreatePictureTable(*session_);
  donation_ = std::make_unique<Table>(*session_, "Donation");
}

// Inserts IDs 1 to rows in one transaction ended by one flushed commit. Create must run first,
// because it sets donation_.
void VtrEngine::BulkInsert(int64_t rows) {
  session_->StartTransaction();
  for (int64_t id = 1; id <= rows; ++id) donation_->Insert(MakeRow(static_cast<int32_t>(id)));
  session_->Commit(true);
}

// Selects the ID index for Find, reads each row in the order given, then resets the index name to
// empty before returning. An absent ID throws, so ids must lie in 1..rows after BulkInsert;
// LookupOrder produces such ids.
Checksum VtrEngine::LookUp(const std::vector<int32_t>& ids) {
  donation_->Cursor().SetIndexName("DonationByID");
  Checksum sum;
  for (const int32_t id : ids) {
    if (!donation_->Find(id)) throw std::runtime_error("ID " + std::to_string(id) + " not found");
    donation_->ReadRow(sum);
  }
  donation_->Cursor().SetIndexName("");
  return sum;
}

// Reads from First on, one fmNext at a time, until GetRecord stops returning grOK; an empty table
// gives an empty checksum.
Checksum VtrEngine::Scan() {
  TVTRLocalCursor& cursor = donation_->Cursor();
  Checksum sum;
  cursor.First();
  while (cursor.GetRecord(fmNext) == grOK) donation_->ReadRow(sum);
  return sum;
}

// Writes count records with IDs 0 to count-1 in one transaction. Each value is FillBlob of its ID,
// which ReadBlobs recomputes to check it. The BLOB is written and closed before the record is
// posted, and one buffer is reused for every value.
void VtrEngine::WriteBlobs(int64_t count, int32_t bytes) {
  Table pictures(*session_, "Picture");
  TVTRLocalCursor& cursor = pictures.Cursor();
  std::vector<uint8_t> value(static_cast<size_t>(bytes));
  session_->StartTransaction();
  for (int64_t n = 0; n < count; ++n) {
    FillBlob(n, value);
    cursor.InitRecord(cursor.CurrentRecord, true);
    const int32_t id = static_cast<int32_t>(n);
    cursor.SetFieldData(kPictureID, &id, cursor.CurrentRecord);
    TVTRStream* stream = cursor.OpenBlob(true, false, kPictureData, bomWrite);
    if (!stream) throw std::runtime_error("cannot open a BLOB to write");
    stream->WriteBuffer(value.data(), bytes);
    cursor.CloseBlob(kPictureData);
    pictures.Post();
  }
  session_->Commit(true);
}

// Each value must be exactly bytes long and equal FillBlob of its stored ID; on a wrong size the
// read is skipped and the step throws. The number of values read must equal count, so a missing
// record also throws. Each value adds its size to the checksum's byte total.
Checksum VtrEngine::ReadBlobs(int64_t count, int32_t bytes) {
  Table pictures(*session_, "Picture");
  TVTRLocalCursor& cursor = pictures.Cursor();
  std::vector<uint8_t> value(static_cast<size_t>(bytes));
  std::vector<uint8_t> expected(static_cast<size_t>(bytes));
  Checksum sum;
  cursor.First();
  while (cursor.GetRecord(fmNext) == grOK) {
    int32_t id = 0;
    cursor.GetFieldData(kPictureID, &id, cursor.CurrentRecord);
    TVTRStream* stream = cursor.OpenBlob(false, false, kPictureData, bomRead);
    if (!stream) throw std::runtime_error("cannot open a BLOB to read");
    const int64_t size = stream->Size();
    if (size == bytes) stream->ReadBuffer(value.data(), bytes);
    cursor.CloseBlob(kPictureData);
    FillBlob(id, expected);
    if (size != bytes || value != expected)
      throw std::runtime_error("BLOB " + std::to_string(id) + " read back different");
    sum.Add(0, size);
  }
  if (sum.rows != count) throw std::runtime_error("BLOB values missing");
  return sum;
}

// A single-user session is replaced by a multi-user one. Disconnect also drops the Donation
// wrapper, so LookUp and Scan cannot follow without a new Create. Ledger gets IDs first_id to
// first_id+count-1. When flushed, each row has its own transaction and flushed commit; otherwise
// the Post runs alone, outside any transaction.
void VtrEngine::SingleCommits(int32_t first_id, int64_t count, bool flushed) {
  if (!multi_user_) {
    Disconnect();
    NewSession(true);
    session_->SetConnected(true);
  }
  Table ledger(*session_, "Ledger");
  for (int64_t i = 0; i < count; ++i) {
    const DonationRow row = MakeRow(first_id + static_cast<int32_t>(i));
    if (flushed) {
      session_->StartTransaction();
      ledger.Insert(row);
      session_->Commit(true);
    } else {
      ledger.Insert(row);
    }
  }
}

// Same order as the destructor: the SQL components, then the session, then the donation-line
// components.
void VtrEngine::Close() {
  sql_.reset();
  Disconnect();
  // The engine runtime of the components goes last.
  lines_.reset();
}
