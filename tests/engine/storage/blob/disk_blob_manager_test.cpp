/*
 * Tests TVTRDiskBlobManager on a table of an integer, a BLOB and a memo field, with its pages kept
 * by a FailingPageManager. A value written through a cursor's stream waits in the manager's cache,
 * marked Modified, with the record carrying its handle. SaveRecordBlobs stores the pending values
 * and returns a TVTRRecordBlobWrite; calling DeleteReplaced and then Finish completes the write,
 * while Undo or dropping the write restores the old references. The tests cover small values that
 * share a page, larger ones on page sequences, replacement, null fields, allocation failures,
 * record deletion, emptying the table and the metadata image.
 */
#include <gtest/gtest.h>

#include "engine/foundation/containers/BufferBits.h"
#include "tests/engine/storage/blob/BlobTestSupport.h"

namespace {

// Text that compresses, so the stored bytes differ from the value.
Bytes Text(size_t count, char letter) {
  // The letters repeat in a cycle of seven, so zlib compresses the text and the stored bytes
  // differ from the value.
  Bytes bytes(count);
  for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>(letter + i % 7);
  return bytes;
}

class BlobManager : public ::testing::Test {
 protected:
  // pages_ and table_ are declared before manager_, so they are built before manager_ uses them.
  // The page index tree must exist for the session before any value is stored.
  BlobManager() : manager_(pages_, table_.fields, table_.records), record_(table_.NewRecord()) {
    manager_.BlobPageIndex.CreateTree(kBlobSession);
  }

  // Writes the value through a cursor's stream and hands the stream to the manager.
  void Write(int32_t field_no, const Bytes& value) {
    // WriteBuffer is skipped for an empty value, but SetSize still runs, so an empty write hands
    // over a stream of size 0.
    auto stream = NewBlobStream(table_, field_no);
    if (!value.empty()) stream->WriteBuffer(value.data(), static_cast<int32_t>(value.size()));
    stream->SetSize(static_cast<int64_t>(value.size()));
    manager_.SaveBlob(record_.data(), field_no, *stream);
  }
  // Stores the record's changed values as a successful record write does.
  void Post() {
    // The true argument makes this an update, so DeleteReplaced frees the values the record named
    // before. Finish then ends the write.
    TVTRRecordBlobWrite write = manager_.SaveRecordBlobs(kBlobSession, record_.data(), true);
    write.DeleteReplaced();
    write.Finish();
  }
  // The field's value as a cursor's stream reads it.
  Bytes Value(int32_t field_no) {
    // The descriptor repeats the field's block size and compression settings so the read stream
    // can decompress the stored bytes. ReleaseBlob drops the cache entry the read created, which
    // the check on CachedValueCount relies on.
    const TVTRFieldDef& field = table_.fields.FieldDefs.GetFieldDef(field_no);
    TVTRBLOBDescriptor descriptor;
    descriptor.block_size = field.BlobBlockSize;
    descriptor.algorithm = static_cast<TVTRCompressionMethod>(field.BlobCompressionAlgorithm);
    descriptor.mode = field.BlobCompressionMode;
    auto stored = std::make_unique<TVTRTemporaryStream>(true);
    manager_.ReadBlob(kBlobSession, record_.data(), *stored, descriptor, field_no);
    manager_.ReleaseBlob(record_.data(), field_no, false);
    TVTRLocalBLOBStream stream(std::move(stored), descriptor, false, nullptr, bomRead, field_no);
    return StreamBytes(stream);
  }
  TVTRBlobReference Reference(int32_t field_no) {
    CachedBlobValue* cache = nullptr;
    // GetBlobRef returns the stored reference and sets cache to the pending entry, or to nullptr
    // when the record's handle names none.
    return manager_.GetBlobRef(record_.data(), field_no, cache);
  }
  CachedBlobValue* Cached(int32_t field_no) {
    CachedBlobValue* cache = nullptr;
    manager_.GetBlobRef(record_.data(), field_no, cache);
    return cache;
  }
  bool IsNull(int32_t field_no) const { return GetBufferBit(field_no, record_.data()); }

  FailingPageManager pages_;
  BlobTable table_;
  TVTRDiskBlobManager manager_;
  std::vector<uint8_t> record_;
};

// Before Post the value exists only in the cache and has no stored reference. After Post the cache
// is empty, and the compressed text sits on a shared page, shown by BlobID 0.
TEST_F(BlobManager, AWrittenValueWaitsInTheCacheUntilPostedAndThenReadsBack) {
  const Bytes picture = Text(20000, 'a');
  Write(kPictureField, picture);
  ASSERT_NE(Cached(kPictureField), nullptr);
  EXPECT_TRUE(Cached(kPictureField)->Modified);
  EXPECT_FALSE(IsNull(kPictureField));
  EXPECT_FALSE(Reference(kPictureField).HasStoredValue());

  Post();
  EXPECT_EQ(Cached(kPictureField), nullptr);
  EXPECT_EQ(manager_.CachedValueCount(), 0);
  EXPECT_EQ(Reference(kPictureField).BlobID, 0) << "20000 bytes of text compress onto a shared page";
  EXPECT_TRUE(IsNull(kNoteField)) << "a field never written stays null";
  EXPECT_EQ(Value(kPictureField), picture);
  EXPECT_EQ(manager_.CachedValueCount(), 0) << "the read's cache entry goes when the stream is let go";
}

// A value held in memory hands its stream's bytes over instead of copying
// them; one that went to a temporary file is read from it.
TEST_F(BlobManager, AValueInMemoryOrInATemporaryFileIsStoredWhole) {
  for (const bool keep_in_memory : {true, false}) {
    SCOPED_TRACE(keep_in_memory ? "in memory" : "in a temporary file");
    // The value exceeds the spill threshold by 100000 bytes, so only the in-memory stream keeps
    // it. In memory, the bytes move into the cache entry and leave the stream with size 0; from a
    // temporary file they are read, and the stream keeps its size.
    const Bytes picture = Noise(TVTRTemporaryStream::kSpillThreshold + 100000, keep_in_memory ? 1 : 2);
    auto stream = NewBlobStream(table_, kPictureField, keep_in_memory);
    stream->WriteBuffer(picture.data(), static_cast<int32_t>(picture.size()));
    ASSERT_EQ(stream->Stored().InMemory(), keep_in_memory);
    const int64_t stored_size = stream->Stored().Size();
    manager_.SaveBlob(record_.data(), kPictureField, *stream);
    ASSERT_NE(Cached(kPictureField), nullptr);
    EXPECT_EQ(Cached(kPictureField)->DataSize, stored_size);
    EXPECT_EQ(stream->Stored().Size(), keep_in_memory ? 0 : stored_size);
    Post();
    EXPECT_EQ(Value(kPictureField), picture);
  }
}

TEST_F(BlobManager, ReplacingAValueDeletesTheOldOneAndEmptyingItLeavesTheFieldNull) {
  // 9000 bytes of noise do not compress, so they go to a page sequence. Replacing them with 50
  // bytes of text frees the sequence and leaves one shared page, so the count is the baseline plus
  // 1.
  const int32_t live = pages_.LivePages();
  Write(kPictureField, Noise(9000, 1));
  Post();
  const TVTRBlobReference first = Reference(kPictureField);
  EXPECT_EQ(first.BlobID, kSequenceBlobID);

  Write(kPictureField, Text(50, 'q'));
  Post();
  EXPECT_EQ(Value(kPictureField), Text(50, 'q'));
  EXPECT_EQ(pages_.LivePages() - live, 1) << "only the shared page of the new value is left";

  // An empty value sets the field's null bit at once. After Post, the field names no value and
  // every page is freed.
  Write(kPictureField, {});
  EXPECT_TRUE(IsNull(kPictureField));
  Post();
  EXPECT_EQ(Reference(kPictureField), kNoBlobValue);
  EXPECT_EQ(pages_.LivePages(), live);
  // Reading a field that names no value resets the descriptor's block_count from 9 to 0 and writes
  // nothing.
  TVTRBLOBDescriptor descriptor;
  descriptor.block_count = 9;
  TVTRTemporaryStream destination(true);
  manager_.ReadBlob(kBlobSession, record_.data(), destination, descriptor, kPictureField);
  EXPECT_EQ(descriptor.block_count, 0);
  EXPECT_EQ(destination.Size(), 0);
}

TEST_F(BlobManager, AnUnwrittenStreamChangesNothingAndAnUnpostedValueIsReleasedOnlyByForce) {
  Write(kPictureField, Text(100, 'a'));
  Post();
  const TVTRBlobReference stored = Reference(kPictureField);

  // A stream that was never written makes no cache entry, so the stored value stays as it was.
  auto unwritten = NewBlobStream(table_, kPictureField);
  manager_.SaveBlob(record_.data(), kPictureField, *unwritten);
  EXPECT_EQ(Cached(kPictureField), nullptr);

  Write(kPictureField, Text(10, 'z'));
  manager_.ReleaseBlob(record_.data(), kPictureField, false);
  EXPECT_NE(Cached(kPictureField), nullptr) << "a modified value outlives a plain release";
  manager_.ReleaseBlob(record_.data(), kPictureField, true);
  EXPECT_EQ(Cached(kPictureField), nullptr);
  EXPECT_EQ(Reference(kPictureField), stored);
  EXPECT_EQ(Value(kPictureField), Text(100, 'a'));
  // A null record pointer is accepted by ReleaseBlob.
  manager_.ReleaseBlob(nullptr, kPictureField, true);
}

TEST_F(BlobManager, AHandleIsHonouredOnlyWhileItsEntryIsListed) {
  // The copy of the record keeps the handle of the entry released just now; GetBlobRef must not
  // resolve it, either then or after a new entry is made for NOTE.
  Write(kPictureField, Text(10, 'a'));
  const std::vector<uint8_t> copy = record_;
  manager_.ReleaseBlob(record_.data(), kPictureField, true);
  CachedBlobValue* cache = nullptr;
  manager_.GetBlobRef(copy.data(), kPictureField, cache);
  EXPECT_EQ(cache, nullptr) << "the copy still carries the released handle";

  Write(kNoteField, Text(10, 'b'));
  manager_.GetBlobRef(copy.data(), kPictureField, cache);
  EXPECT_EQ(cache, nullptr) << "a new entry never takes an old handle";
}

TEST_F(BlobManager, AFieldThatIsNotNullButHasNoValueCannotBeRead) {
  // Clearing NOTE's null bit without storing a value leaves a non-null field with no reference,
  // and reading it raises error 20162.
  SetBufferBit(false, kNoteField, record_.data());
  TVTRTemporaryStream destination(true);
  TVTRBLOBDescriptor descriptor;
  EXPECT_ENGINE_ERROR(manager_.ReadBlob(kBlobSession, record_.data(), destination, descriptor, kNoteField),
                      20162, "Cannot read BLOB field value");
}

// A store that fails after the record's old values were replaced must leave
// the record naming its old, intact values, so that nothing committed later
// can name a deleted value.
TEST_F(BlobManager, AFailedStoreLeavesTheRecordOnItsOldValuesReadyToPostAgain) {
  Write(kPictureField, Text(300, 'p'));
  Write(kNoteField, Noise(5000, 2));
  Post();
  const TVTRBlobReference old_picture = Reference(kPictureField), old_note = Reference(kNoteField);
  const int32_t live = pages_.LivePages();

  Write(kPictureField, Noise(5000, 3));  // a sequence of two pages
  Write(kNoteField, Noise(9000, 4));     // three pages, the third of which cannot be had
  // Four allocations succeed: two for the picture and two for the note. The fifth, the note's
  // third page, fails with 30015, as a full disk would.
  pages_.FailAfter(4);
  EXPECT_EQ(NativeErrorOf([&] { manager_.SaveRecordBlobs(kBlobSession, record_.data(), true); }), 30015);
  pages_.FailAfter(-1);

  // After the failure the record still names its old values, the pages stored so far are freed
  // again, and both cache entries stay Modified for another Post.
  EXPECT_EQ(Reference(kPictureField), old_picture);
  EXPECT_EQ(Reference(kNoteField), old_note);
  EXPECT_EQ(pages_.LivePages(), live) << "the new values stored so far are deleted again";
  ASSERT_NE(Cached(kPictureField), nullptr);
  EXPECT_TRUE(Cached(kPictureField)->Modified);
  ASSERT_NE(Cached(kNoteField), nullptr);
  EXPECT_TRUE(Cached(kNoteField)->Modified);

  Post();
  EXPECT_EQ(Value(kPictureField), Noise(5000, 3));
  EXPECT_EQ(Value(kNoteField), Noise(9000, 4));
  // The old values took 3 pages (one shared page plus two for the note) and the new ones take 2 +
  // 3 = 5, a net gain of 2.
  EXPECT_EQ(pages_.LivePages() - live, 2) << "a shared page and two pages replaced by two and three";
}

TEST_F(BlobManager, ARecordWriteThatFailsOrIsRolledBackGetsItsOldReferencesBack) {
  Write(kPictureField, Text(100, 'a'));
  Post();
  const TVTRBlobReference old = Reference(kPictureField);
  const int32_t live = pages_.LivePages();

  Write(kPictureField, Noise(7000, 1));
  {
    TVTRRecordBlobWrite write = manager_.SaveRecordBlobs(kBlobSession, record_.data(), true);
    EXPECT_NE(Reference(kPictureField), old);
    // Undo runs after SaveRecordBlobs has already switched the reference, and puts back the old
    // reference and page count.
    write.Undo();
  }
  EXPECT_EQ(Reference(kPictureField), old);
  EXPECT_EQ(pages_.LivePages(), live);

  {
    TVTRRecordBlobWrite write = manager_.SaveRecordBlobs(kBlobSession, record_.data(), true);
    EXPECT_NE(Reference(kPictureField), old);
  }
  // Destroying a write without Finish also restores the references, and the new value stays cached
  // as Modified for a later Post.
  EXPECT_EQ(Reference(kPictureField), old) << "a write dropped unfinished restores the references";
  EXPECT_TRUE(Cached(kPictureField)->Modified);
}

TEST_F(BlobManager, DeletingARecordDeletesItsStoredValues) {
  const int32_t live = pages_.LivePages();
  Write(kPictureField, Noise(6000, 1));
  Write(kNoteField, Text(40, 'n'));
  Post();
  // Deleting the record's values frees the picture's sequence and the note's shared-page entry,
  // back to the baseline page count.
  manager_.DeleteRecordBlobs(kBlobSession, record_.data());
  EXPECT_EQ(pages_.LivePages(), live);
  EXPECT_EQ(Reference(kPictureField), kNoBlobValue);
  EXPECT_EQ(Reference(kNoteField), kNoBlobValue);
}

// A field set to null through its value (its null flag set, its reference
// left) names no value once posted: an update deletes the value after the
// record stands, an insert drops the reference and deletes nothing, since
// a new record owns no value it did not store.
TEST_F(BlobManager, AFieldSetToNullThroughItsValueNamesNoValueOncePosted) {
  // The same two values are stored, then both null bits are set. Only the update frees their pages
  // after DeleteReplaced and Finish, so an update ends at live and an insert stays at stored.
  for (const bool update : {true, false}) {
    SCOPED_TRACE(update ? "update" : "insert");
    record_ = table_.NewRecord();
    const int32_t live = pages_.LivePages();
    Write(kPictureField, Noise(6000, 1));  // a page sequence
    Write(kNoteField, Text(40, 'n'));      // an entry on a shared page
    Post();
    const int32_t stored = pages_.LivePages();
    SetBufferBit(true, kPictureField, record_.data());
    SetBufferBit(true, kNoteField, record_.data());
    TVTRRecordBlobWrite write = manager_.SaveRecordBlobs(kBlobSession, record_.data(), update);
    EXPECT_EQ(Reference(kPictureField), kNoBlobValue);
    EXPECT_EQ(Reference(kNoteField), kNoBlobValue);
    EXPECT_EQ(pages_.LivePages(), stored) << "nothing goes before the record stands";
    write.DeleteReplaced();
    write.Finish();
    EXPECT_EQ(pages_.LivePages(), update ? live : stored);
  }
}

// Records stored while a field set to null kept its value still name it:
// deleting such a record deletes the value.
TEST_F(BlobManager, DeletingARecordFollowsANullFieldToAValueItStillNames) {
  const int32_t live = pages_.LivePages();
  Write(kPictureField, Noise(6000, 1));
  Post();
  // Setting the null bit after Post leaves the reference in the record, and DeleteRecordBlobs
  // still follows it and frees the pages.
  SetBufferBit(true, kPictureField, record_.data());
  manager_.DeleteRecordBlobs(kBlobSession, record_.data());
  EXPECT_EQ(pages_.LivePages(), live);
  EXPECT_EQ(Reference(kPictureField), kNoBlobValue);
}

TEST_F(BlobManager, EmptyingDeletesTheValuesOfEveryStoredRecordAndDroppingTheMap) {
  // Dropping the tree before measuring keeps the map's root out of the baseline, so the checks
  // below can count it.
  manager_.BlobPageIndex.DropTree(kBlobSession);
  const int32_t live = pages_.LivePages();
  manager_.BlobPageIndex.CreateTree(kBlobSession);
  for (uint32_t i = 0; i < 3; ++i) {
    record_ = table_.NewRecord();
    Write(kPictureField, Noise(100 + 4000 * i, i));
    // Record 1 has no NOTE value, so EmptyAll must also handle a record with a field never
    // written.
    if (i != 1) Write(kNoteField, Text(30, 'a'));
    Post();
    TVTRRecordID id;
    // Records go into the record store because EmptyAll finds values by walking the stored
    // records.
    table_.records.InsertRecord(kBlobSession, record_.data(), id);
  }
  ASSERT_GT(pages_.LivePages() - live, 4);
  manager_.EmptyAll(kBlobSession);
  // EmptyAll frees every value but keeps the map's root page. DropStorage then frees that page too
  // and sets Root to -1.
  EXPECT_EQ(pages_.LivePages() - live, 1) << "the map keeps its root";
  table_.records.EmptyTable(kBlobSession);
  manager_.DropStorage(kBlobSession);
  EXPECT_EQ(pages_.LivePages(), live);
  EXPECT_EQ(manager_.BlobPageIndex.Root(), -1);
}

TEST_F(BlobManager, TheMetadataImageIsTheMapRoot) {
  // The metadata image is exactly the 4-byte map root, and loading it into a second manager on the
  // same pages gives back the same root.
  const Bytes image = ImageOf([&](TStream& stream) { manager_.SaveMetadata(stream); });
  ASSERT_EQ(image.size(), 4u);
  EXPECT_EQ(LoadI32(image.data()), manager_.BlobPageIndex.Root());
  TVTRDiskBlobManager reopened(pages_, table_.fields, table_.records);
  TVTRMemoryStream stream;
  FillStream(stream, image);
  reopened.LoadMetadata(stream);
  EXPECT_EQ(reopened.BlobPageIndex.Root(), manager_.BlobPageIndex.Root());
}

}  // namespace
