/*
 * Exercises TVTRBaseFieldManager on raw record buffers: autoincrement counters and each session's
 * last issued value, default values, the memory and disk record layouts, record comparison, the
 * BLOB block size check and the metadata round trip. Every test builds field definitions, lays
 * them out with DefineFields and then reads offsets back from the manager's own FieldDefs. Records
 * start with null-flag bytes, one bit per field, with field i at bit i of byte 0 for these small
 * tables. The autoincrement cases are table driven and replay a list of inserts in order on one
 * manager and one session, so counter state carries from each insert to the next.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <optional>

#include "engine/foundation/VTRTypes.h"
#include "engine/storage/VTRBase.h"
#include "engine/storage/VTRBaseEngine.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/TestSession.h"
#include "tests/support/TableDefinitions.h"

namespace {

// Sets the ObjectID to the definitions' count after the field is added, so fields added to empty
// definitions get 1, 2, 3 in order.
TVTRFieldDef& AddNumberedField(TVTRFieldDefs& defs, const std::string& name, TVTRAdvancedDataType type,
                               int32_t size = 0) {
  TVTRFieldDef& field = AddField(defs, name, type, size);
  field.ObjectID = defs.GetCount();
  return field;
}

// A record buffer of exactly the table's size, so that any write past it
// shows under AddressSanitizer; all fields null, values zero.
std::unique_ptr<uint8_t[]> NewRecord(const TVTRBaseFieldManager& manager) {
  const int32_t size = manager.FieldDefs.GetRecordBufferSize();
  auto record = std::make_unique<uint8_t[]>(size);
  std::memset(record.get(), 0, size);
  // Runs after the zeroing so that only the flag bytes become 0xFF, which sets the null bit of
  // every field, including spare bits past the last field.
  std::memset(record.get(), 0xFF, manager.FieldDefs.GetNullFlagsSize());
  return record;
}

// One autoincrement scenario: the counter's settings, which go straight into the field definition,
// and the inserts to replay.
struct AutoincCase {
  const char* name;
  TVTRAdvancedDataType type;
  int64_t step, initial, max, min;
  bool cycled;
  // Per insert: the value given (none: null), and the value the field ends
  // with (none: the insert fails with 20160).
  std::vector<std::pair<std::optional<int64_t>, std::optional<int64_t>>> inserts;
};

// Lets gtest name a failing case by its name instead of dumping its bytes.
void PrintTo(const AutoincCase& c, std::ostream* os) {
  *os << c.name;
}

// As a case's max, this leaves the field type as the only bound: the SmallInt case with this max
// still fails past 32767. Cases with a max of 0 behave the same way.
constexpr int64_t kNoMax = std::numeric_limits<int64_t>::max();

class Autoincrement : public ::testing::TestWithParam<AutoincCase> {};

// NAME comes first, so the counter is field 1 and its null flag is bit 1 of the record.
TEST_P(Autoincrement, IssuesAndFollowsValues) {
  const AutoincCase& c = GetParam();
  TVTRFieldDefs defs;
  AddNumberedField(defs, "NAME", adtString, 10);
  TVTRFieldDef& counter = AddNumberedField(defs, "NO", c.type);
  counter.AutoincIncrement = c.step;
  counter.AutoincInitialValue = c.initial;
  counter.AutoincMaxValue = c.max;
  counter.AutoincMinValue = c.min;
  counter.AutoincCycled = c.cycled;
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  // Taken from the manager's copy, whose offsets DefineFields computed; defs is only the input.
  const TVTRFieldDef& field = manager.FieldDefs.GetFieldDef(1);
  // A single session serves every insert, so each insert sees the counter the previous one left.
  TestSession session;

  for (size_t i = 0; i < c.inserts.size(); ++i) {
    SCOPED_TRACE("insert " + std::to_string(i));
    const auto& [given, stored] = c.inserts[i];
    // Each insert starts from a fresh all-null record.
    auto record = NewRecord(manager);
    if (given) {
      TVTRVariant value;
      value.SetAsLargeInt(*given);
      // The value is cast to the field's base type first so that CopyToBuffer writes bytes of the
      // field's own width and format.
      value.CastTo(field.BaseType);
      value.CopyToBuffer(record.get() + field.MemoryOffset, field.MemoryDataSize);
      // Clearing bit 1 marks the counter as given, so ApplyAutoincs must keep the value rather
      // than issue one.
      SetBufferBit(false, 1, record.get());
    }
    if (!stored) {
      EXPECT_ENGINE_ERROR(manager.ApplyAutoincs(session, record.get()), 20160,
                          "Autoinc max value exceeded for field 'NO'");
      // The loop goes on after a failure, so later inserts check that the counter neither wraps
      // nor resets after refusing.
      continue;
    }
    manager.ApplyAutoincs(session, record.get());
    TVTRVariant value;
    value.SetBuffer(record.get() + field.MemoryOffset, field.MemoryDataSize, field.BaseType,
                    TVTRBufferMode::Copy);
    // The counter is non-null afterwards whether it was issued or given.
    EXPECT_FALSE(GetBufferBit(1, record.get()));
    EXPECT_EQ(value.GetAsLargeInt(), *stored);
    EXPECT_TRUE(GetBufferBit(0, record.get())) << "other fields stay null";
  }
}

using Insert = std::pair<std::optional<int64_t>, std::optional<int64_t>>;
// In the first slot, no value is given and the field stays null.
constexpr std::nullopt_t kAuto = std::nullopt;
// The same nullopt placed in the second slot, where it means the insert is expected to fail.
constexpr std::nullopt_t kFails = std::nullopt;

// Traced, CycledRestartsAtTheMinimum issues initial plus step first: 10+5=15, then 20, which
// equals the max. The next value, 25, is past 20, so it restarts at the min 3, then 8, 13 and 18;
// 23 again restarts at 3. AStepOfZeroCountsAsOne goes 0 to 1 to 2. In
// ALargeValueInAnUnsignedFieldRaisesTheCounter, 4000000000 is read as unsigned, so it is greater
// than the counter and the next issue gives 4000000001. A smaller or negative given value leaves
// the counter where it was.
INSTANTIATE_TEST_SUITE_P(
    Cases, Autoincrement,
    ::testing::Values(
        AutoincCase{
            "CycledRestartsAtTheMinimum",
            adtAutoInc,
            5,
            10,
            20,
            3,
            true,
            {Insert{kAuto, 15}, {kAuto, 20}, {kAuto, 3}, {kAuto, 8}, {kAuto, 13}, {kAuto, 18}, {kAuto, 3}}},
        AutoincCase{"NotCycledFailsAtEveryInsertPastTheMaximum",
                    adtAutoInc,
                    5,
                    10,
                    20,
                    3,
                    false,
                    {Insert{kAuto, 15}, {kAuto, 20}, {kAuto, kFails}, {kAuto, kFails}, {kAuto, kFails}}},
        AutoincCase{"AGreaterGivenValueRaisesTheCounter",
                    adtAutoInc,
                    1,
                    6,
                    kNoMax,
                    0,
                    false,
                    {Insert{kAuto, 7}, {100, 100}, {kAuto, 101}}},
        AutoincCase{"ASmallerGivenValueLeavesTheCounter",
                    adtAutoInc,
                    1,
                    6,
                    kNoMax,
                    0,
                    false,
                    {Insert{kAuto, 7}, {5, 5}, {kAuto, 8}}},
        AutoincCase{"ANegativeValueInASignedFieldLeavesTheCounter",
                    adtAutoIncSmallInt,
                    1,
                    6,
                    kNoMax,
                    0,
                    false,
                    {Insert{kAuto, 7}, {-5, -5}, {kAuto, 8}}},
        AutoincCase{"ALargeValueInAnUnsignedFieldRaisesTheCounter",
                    adtAutoIncCardinal,
                    1,
                    0,
                    kNoMax,
                    0,
                    false,
                    {Insert{4000000000, 4000000000}, {kAuto, 4000000001}}},
        AutoincCase{"ASmallFieldFailsInsteadOfWrapping",
                    adtAutoIncSmallInt,
                    1,
                    32766,
                    kNoMax,
                    0,
                    false,
                    {Insert{kAuto, 32767}, {kAuto, kFails}, {kAuto, kFails}}},
        AutoincCase{"AnUnsignedFieldCyclesWithinItsRange",
                    adtAutoIncByte,
                    1,
                    254,
                    0,
                    1,
                    true,
                    {Insert{kAuto, 255}, {kAuto, 1}}},
        AutoincCase{"The64BitCounterDoesNotWrap",
                    adtAutoIncLargeInt,
                    1,
                    kNoMax - 1,
                    0,
                    0,
                    false,
                    {Insert{kAuto, kNoMax}, {kAuto, kFails}}},
        AutoincCase{"AStepOfZeroCountsAsOne",
                    adtAutoIncInteger,
                    0,
                    0,
                    kNoMax,
                    0,
                    false,
                    {Insert{kAuto, 1}, {kAuto, 2}}}),
    [](const ::testing::TestParamInfo<AutoincCase>& info) { return info.param.name; });

TEST(AutoincLastValue, IsKeptPerSession) {
  TVTRFieldDefs defs;
  // Replaces the numbered ObjectID 1 with 31 for this field.
  AddNumberedField(defs, "NO", adtAutoInc).ObjectID = 31;
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  // Two sessions with IDs 0 and 1, sharing one manager.
  TestSession first(0), second(1);
  auto record = NewRecord(manager);
  manager.ApplyAutoincs(first, record.get());
  manager.NextAutoincValue(first, 0);
  // The first session has issued twice, once by ApplyAutoincs and once by NextAutoincValue, so its
  // last value is 2.
  EXPECT_EQ(manager.GetLastAutoincValue(first, 0), 2);
  // The second session has never drawn a value, so it has no last value to report.
  EXPECT_ENGINE_ERROR(manager.GetLastAutoincValue(second, 0), 30012,
                      "No SequenceLastValue in session for sequence 'NO'. Call GetNextVal first");
  // Records 50 as the second session's last value; the first session's value stays 2.
  manager.UpdateAutoincIfGreater(second, 0, 50);
  EXPECT_EQ(manager.GetLastAutoincValue(second, 0), 50);
  EXPECT_EQ(manager.GetLastAutoincValue(first, 0), 2);
  // Two issues still leave a single named object in the session, holding the field's last value.
  EXPECT_EQ(first.NamedObjects().size(), 1u) << "one remembered value per field";
}

TEST(AutoincLastValue, FillsTheAutoincrementFieldsOfTheLatestDefinitionOnly) {
  TVTRFieldDefs first;
  AddNumberedField(first, "NO", adtAutoInc);
  AddNumberedField(first, "NAME", adtString, 10);
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(first);
  TVTRFieldDefs second;
  AddNumberedField(second, "NAME", adtString, 10);
  AddNumberedField(second, "NO", adtAutoInc);
  // Redefining replaces the first layout, so the counter has moved from field 0 to field 1.
  manager.DefineFields(second);
  TestSession session;
  auto record = NewRecord(manager);
  manager.ApplyAutoincs(session, record.get());
  EXPECT_TRUE(GetBufferBit(0, record.get())) << "the text field stays null";
  ASSERT_FALSE(GetBufferBit(1, record.get()));
  // The first byte of the counter holds 1, the first value issued, at field 1's new offset.
  EXPECT_EQ(record[manager.FieldDefs.GetFieldDef(1).MemoryOffset], 1);
}

TEST(AutoincCounters, FieldNumbersOutsideTheFieldsOrTheCountersFail) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "A", adtAutoInc);
  AddNumberedField(defs, "B", adtAutoInc);
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  // Only two fields exist, so index 2 is outside the fields and fails with its own code.
  EXPECT_ENGINE_ERROR(manager.GetNextAutoincValue(2), 30402, "Field #2 not found");
  // Shrinking the counters to one leaves field 1 among the fields but without a counter, which
  // gives a second, distinct code.
  manager.AutoincValues.resize(1);
  EXPECT_ENGINE_ERROR(manager.GetNextAutoincValue(1), 30403, "Field #1 not found");
}

TEST(AutoincCounters, ImageRoundTripsAndRefusesWhatDoesNotFit) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "A", adtAutoInc).AutoincInitialValue = 5;
  AddNumberedField(defs, "B", adtInteger);
  AddNumberedField(defs, "C", adtAutoIncLargeInt).AutoincInitialValue = -7;
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  // There is one counter per field, including the non-autoincrement B, which holds 0; each counter
  // starts at its initial value.
  EXPECT_EQ(manager.AutoincValues, (std::vector<int64_t>{5, 0, -7}));
  // A 4-byte count followed by 8 bytes per counter: 4 + 3*8 = 28.
  EXPECT_EQ(manager.GetAutoincValuesSize(), 4 + 3 * 8);

  // Two leading spare bytes check that saving starts at the given offset and writes nothing before
  // it.
  Bytes buffer(2 + manager.GetAutoincValuesSize());
  int32_t offset = 2;
  manager.SaveAutoincValues(buffer, offset);
  EXPECT_EQ(offset, static_cast<int32_t>(buffer.size()));
  // The count 3 as a 4-byte little-endian integer, then the first byte of counter 5.
  EXPECT_EQ(Bytes(buffer.begin() + 2, buffer.begin() + 10), (Bytes{3, 0, 0, 0, 5, 0, 0, 0}));

  TVTRBaseFieldManager loaded(nullptr);
  offset = 2;
  loaded.LoadAutoincValues(buffer, offset);
  EXPECT_EQ(loaded.AutoincValues, manager.AutoincValues);
  EXPECT_EQ(offset, static_cast<int32_t>(buffer.size()));

  // Starting at 3 leaves the 28-byte image one byte short of room.
  offset = 3;
  EXPECT_EQ(NativeErrorOf([&] { manager.SaveAutoincValues(buffer, offset); }), 20164);
  buffer[2] = 4;  // claims one counter more than the buffer holds
  offset = 2;
  EXPECT_EQ(NativeErrorOf([&] { loaded.LoadAutoincValues(buffer, offset); }), 20164);
  // Byte 5 is the top byte of the 4-byte count that starts at offset 2, so 0x80 makes the count
  // negative.
  buffer[5] = 0x80;  // a negative count
  EXPECT_EQ(NativeErrorOf([&] { loaded.LoadAutoincValues(buffer, offset); }), 20164);
}

TEST(Defaults, AreWrittenIntoTheirFields) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "NAME", adtString, 5).DefaultValue.SetAsString("abc");
  AddNumberedField(defs, "QTY", adtInteger).DefaultValue.SetAsInteger(12);
  AddNumberedField(defs, "NOTE", adtString, 5);
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  auto record = NewRecord(manager);
  manager.ApplyDefaults(record.get());
  // Reading up to a zero byte works because NewRecord zeroed the 5-byte field beyond "abc".
  EXPECT_EQ(std::string(
                reinterpret_cast<const char*>(record.get() + manager.FieldDefs.GetFieldDef(0).MemoryOffset)),
            "abc");
  int32_t qty;
  std::memcpy(&qty, record.get() + manager.FieldDefs.GetFieldDef(1).MemoryOffset, 4);
  EXPECT_EQ(qty, 12);
  // The low three bits are the null flags of NAME, QTY and NOTE; only bit 2, NOTE's, is still set.
  EXPECT_EQ(record[0] & 0b111, 0b100) << "only the field without a default stays null";
}

TEST(Defaults, ADefaultLongerThanItsFieldIsRefusedAndNeverWrittenPastIt) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "CODE", adtString, 3).DefaultValue.SetAsString("ABCDEFGHIJKL");
  TVTRBaseFieldManager manager(nullptr);
  // DefineFields itself checks that a default fits its field.
  EXPECT_ENGINE_ERROR(manager.DefineFields(defs), 20056, "Buffer size exceeded");

  defs.GetFieldDef(0).DefaultValue.Clear();
  manager.DefineFields(defs);
  // Setting the default on the manager's copy after DefineFields skips that check, so this shows
  // that ApplyDefaults checks again.
  manager.FieldDefs.GetFieldDef(0).DefaultValue.SetAsString("ABCDEFGHIJKL");
  auto record = NewRecord(manager);  // 1 flag byte and 4 bytes of field: nothing more to write into
  EXPECT_ENGINE_ERROR(manager.ApplyDefaults(record.get()), 20056, "Buffer size exceeded");
}

// Three fields with a BLOB in the middle, so the disk layout must close the gap the BLOB
// bookkeeping leaves; AddField gives them no ObjectIDs.
class RecordLayouts : public ::testing::Test {
 protected:
  RecordLayouts() {
    AddField(defs_, "ID", adtInteger);
    AddField(defs_, "PICTURE", adtBlob);
    AddField(defs_, "QTY", adtSmallInt);
    manager_.DefineFields(defs_);
  }

  const TVTRFieldDef& Field(int32_t i) const { return manager_.FieldDefs.GetFieldDef(i); }

  TVTRFieldDefs defs_;
  TVTRBaseFieldManager manager_{nullptr};
};

TEST_F(RecordLayouts, ABlobKeepsItsReferenceOnDiskAndLosesItsBookkeeping) {
  Bytes record(manager_.FieldDefs.GetRecordBufferSize());
  // Each byte gets a distinct value so that any shifted or dropped byte shows in the comparison.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(i + 1);
  // Prefilled with 0xEE so a byte the conversion never writes would stand out.
  Bytes stored(manager_.FieldDefs.GetDiskRecordSize(), 0xEE);
  manager_.MemoryToDiskRecord(record.data(), stored.data());
  // On disk, everything up to 6 bytes into the BLOB field is kept, the bytes from there up to QTY
  // are dropped, and QTY follows at once.
  Bytes expected_stored(record.begin(), record.begin() + Field(1).MemoryOffset + 6);
  expected_stored.insert(expected_stored.end(), record.begin() + Field(2).MemoryOffset, record.end());
  EXPECT_EQ(stored, expected_stored);

  Bytes back(record.size(), 0xEE);
  manager_.DiskToMemoryRecord(stored.data(), back.data());
  Bytes expected_back = record;
  // The four bytes after the BLOB's 6-byte reference come back as zero, since the disk record does
  // not hold them.
  std::fill_n(expected_back.begin() + Field(1).MemoryOffset + 6, 4, 0);
  EXPECT_EQ(back, expected_back);
  EXPECT_TRUE(manager_.RecordsEqual(record.data(), back.data())) << "BLOB bookkeeping is not compared";
}

TEST_F(RecordLayouts, RecordsAreEqualByteForByteNullValuesIncluded) {
  Bytes a(manager_.FieldDefs.GetRecordBufferSize(), 0);
  // 0xFF sets the null flags of all three fields.
  a[0] = 0xFF;
  Bytes b = a;
  EXPECT_TRUE(manager_.RecordsEqual(a.data(), b.data())) << "all null";
  b[Field(2).MemoryOffset] = 0x5A;
  // Comparison covers every byte, so even a null field's value bytes count.
  EXPECT_FALSE(manager_.RecordsEqual(a.data(), b.data())) << "garbage in a null field's value";

  a[0] = b[0] = 0;
  b = a;
  // 256 and 512 have the same lowest byte, so equality has to look beyond it.
  const int32_t i256 = 256, i512 = 512;
  std::memcpy(a.data() + Field(0).MemoryOffset, &i256, 4);
  std::memcpy(b.data() + Field(0).MemoryOffset, &i512, 4);
  EXPECT_FALSE(manager_.RecordsEqual(a.data(), b.data()));
}

TEST(RecordLayout, IsTheSameOnDiskWithoutBlobFields) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "NAME", adtString, 4);
  AddNumberedField(defs, "PRICE", adtCurrency);
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  // With no BLOB field, the disk record is as large as the memory record.
  ASSERT_EQ(manager.FieldDefs.GetDiskRecordSize(), manager.FieldDefs.GetRecordBufferSize());
  Bytes record(manager.FieldDefs.GetRecordBufferSize());
  // Distinct byte values, so the conversion is shown to copy every byte unchanged in both
  // directions.
  for (size_t i = 0; i < record.size(); ++i) record[i] = static_cast<uint8_t>(3 * i);
  Bytes stored(record.size()), back(record.size());
  manager.MemoryToDiskRecord(record.data(), stored.data());
  manager.DiskToMemoryRecord(stored.data(), back.data());
  EXPECT_EQ(stored, record);
  EXPECT_EQ(back, record);
}

TEST(BlobFields, TheFirstNeedsAPositiveBlockSize) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "ID", adtInteger);
  TVTRBaseFieldManager manager(nullptr);
  manager.DefineFields(defs);
  EXPECT_FALSE(manager.HasBlobFields());
  AddNumberedField(defs, "NOTES", adtMemo).BlobBlockSize = 0;
  // DefineFields accepts the zero block size; only HasBlobFields refuses it.
  manager.DefineFields(defs);
  EXPECT_ENGINE_ERROR(manager.HasBlobFields(), 10421, "BLOB block size should be > 0 for field NOTES");
  // A positive block size on the manager's copy is enough for the check to pass.
  manager.FieldDefs.GetFieldDef(1).BlobBlockSize = 4096;
  EXPECT_TRUE(manager.HasBlobFields());
}

TEST(FieldMetadata, LoadingLaysOutAndStartsTheCounters) {
  TVTRFieldDefs defs;
  AddNumberedField(defs, "NAME", adtString, 7);
  AddNumberedField(defs, "NO", adtAutoInc).AutoincInitialValue = 40;
  TVTRBaseFieldManager source(nullptr);
  source.DefineFields(defs);
  TVTRMemoryStream stream;
  source.SaveMetadata(stream);
  // Rewinds so that loading reads from the start of what was saved.
  stream.SetPosition(0);
  TVTRBaseFieldManager loaded(nullptr);
  loaded.LoadMetadata(stream);
  // One flag byte, then 8 bytes for NAME, one more than its 7 characters, so NO starts at 9.
  EXPECT_EQ(loaded.FieldDefs.GetFieldDef(1).MemoryOffset, 1 + 8);
  // Loading starts the counter from the initial value 40, so the next value is 41.
  EXPECT_EQ(loaded.GetNextAutoincValue(1), 41);
}

}  // namespace
