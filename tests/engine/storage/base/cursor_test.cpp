/*
 * Tests the storage cursor through TestCursor: buffer sizes, field data and values by cursor and
 * table field number, conversions and text widths, projection and renaming, index lookup by name,
 * the record bitmap's reset by ranges and filters, and record buffers and positions. The
 * CursorBase fixture gives each test a three-field table and a zeroed record that InitRecord
 * prepares and that becomes the cursor's CurrentRecord. Errors are checked by code and message
 * with EXPECT_ENGINE_ERROR, or by code alone with NativeErrorOf.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/VTRTypes.h"
#include "engine/storage/VTRBase.h"
#include "tests/engine/storage/base/FakeExpression.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/TestCursor.h"
#include "tests/engine/storage/common/TestDatabase.h"
#include "tests/support/TableDefinitions.h"

namespace {

TStringList Strings(std::initializer_list<const char*> items) {
  TStringList list;
  for (const char* item : items) list.Add(item);
  return list;
}

// The value `set` gives.
template <typename Set>
TVTRVariant ValueOf(Set set) {
  // Lets a const case table hold values made by any setter, including typed nulls made with Clear.
  TVTRVariant value;
  set(value);
  return value;
}

// A value for the field of that number.
struct FieldValue {
  int32_t field;
  TVTRVariant value;
};

// A cursor on ID INTEGER, NAME VARCHAR(5), QTY SMALLINT.
class CursorBase : public ::testing::Test {
 protected:
  // NAME, five characters, takes six bytes in the record. record_ is sized to the cursor's buffer
  // and zeroed before InitRecord prepares it.
  CursorBase() {
    TVTRFieldDefs fields;
    AddField(fields, "ID", adtInteger);
    AddField(fields, "NAME", adtString, 5);
    AddField(fields, "QTY", adtSmallInt);
    cursor_.SetTableFields(fields);
    record_.assign(cursor_.RecordBufferSize, 0);
    cursor_.InitRecord(record_.data(), false);
    cursor_.CurrentRecord = record_.data();
  }


  TestCursor cursor_;
  Bytes record_;
};

// Even without fields, a record buffer keeps 7 trailing bytes and a key buffer 6.
TEST(CursorSizes, ATableWithoutFieldsStillHasTheRecordTrailers) {
  TestCursor cursor;
  cursor.SetTableFields(TVTRFieldDefs{});
  EXPECT_EQ(cursor.RecordSize, 0);
  EXPECT_EQ(cursor.NullFlagsSize, 0);
  EXPECT_EQ(cursor.RecordBufferSize, 7);
  EXPECT_EQ(cursor.KeyBufferSize, 6);
}

TEST_F(CursorBase, SizesFollowTheLastField) {
  EXPECT_EQ(cursor_.NullFlagsSize, 1);
  // One null-flag byte holds the three fields' bits, then ID takes 4 bytes, NAME 5 characters plus
  // a terminator and QTY 2: 1 + 4 + 6 + 2 = 13.
  EXPECT_EQ(cursor_.RecordSize, 1 + 4 + 6 + 2);
  // The 7- and 6-byte trailers seen on the empty table are added to these 13 bytes.
  EXPECT_EQ(cursor_.RecordBufferSize, 13 + 7);
  EXPECT_EQ(cursor_.RecordCompareSize, 13 + 7);
  EXPECT_EQ(cursor_.CalcFieldsOffset, 13 + 7);
  EXPECT_EQ(cursor_.KeyBufferSize, 13 + 6);
}

TEST_F(CursorBase, FieldDataIsReadAndWrittenThroughTheTableFieldsAnEntryShows) {
  // Cursor field 0 is QTY (table field 2) and cursor field 1 is ID (table field 0).
  cursor_.SetProjection(Strings({"QTY", "ID"}), Strings({"", ""}));
  const int16_t qty = 12;
  int32_t id = 99;
  cursor_.SetFieldData(0, &qty, record_.data());
  EXPECT_FALSE(cursor_.GetFieldData(1, &id, record_.data()));
  EXPECT_EQ(id, 99) << "a null field leaves the destination alone";
  int32_t read_qty = 0;
  EXPECT_TRUE(cursor_.GetFieldData(0, &read_qty, record_.data()));
  EXPECT_EQ(read_qty, 12) << "SMALLINT exchanged as stored";
  // Null bits are indexed by table field number: QTY's bit 2 was cleared by the write, while ID's
  // bit 0 is still set.
  EXPECT_FALSE(GetBufferBit(2, record_.data()));
  EXPECT_TRUE(GetBufferBit(0, record_.data()));
  // Number 2 exists in the table but not among the projection's two fields, and each call fails
  // with its own code.
  EXPECT_ENGINE_ERROR(cursor_.GetFieldData(2, &id, record_.data()), 10005,
                      "Invalid field number - FieldNo = 2, FieldCount = 2");
  EXPECT_ENGINE_ERROR(cursor_.SetFieldData(2, &id, record_.data()), 10006,
                      "Invalid field number - FieldNo = 2, FieldCount = 2");
}

TEST_F(CursorBase, FieldValuesAreConvertedToTheFieldsType) {
  TVTRVariant value;
  value.SetAsDouble(7.0);
  // The call converts the variant itself to SMALLINT, not only the stored bytes.
  cursor_.SetFieldValue(value, 2, true, nullptr);
  EXPECT_EQ(value.DataType(), bdtSmallInt) << "converted in place";
  TVTRVariant text;
  text.SetAsString("abcde");
  cursor_.SetFieldValue(text, 1, false, nullptr);
  // Writing "xy" over "abcde" must clear the field's remaining bytes, as checked below.
  text.SetAsString("xy");
  cursor_.SetFieldValue(text, 1, false, nullptr);

  TVTRVariant read;
  cursor_.GetFieldValue(read, 2, true);
  EXPECT_EQ(read.DataType(), bdtSmallInt);
  EXPECT_EQ(read.GetAsInteger(), 7);
  const uint8_t* name = record_.data() + cursor_.TableFieldDefs.GetFieldDef(1).MemoryOffset;
  EXPECT_EQ(Bytes(name, name + 6), (Bytes{'x', 'y', 0, 0, 0, 0})) << "no tail of the longer text";
  cursor_.GetFieldValue(read, 0, false);
  EXPECT_TRUE(read.IsNull());

  text.SetAsString("too long");
  // "too long" exceeds the five-character field, and the refusal leaves the stored "xy" intact.
  EXPECT_ENGINE_ERROR(cursor_.SetFieldValue(text, 1, true, nullptr), 20056, "Buffer size exceeded");
  EXPECT_EQ(Bytes(name, name + 6), (Bytes{'x', 'y', 0, 0, 0, 0}));
  value.Clear();
  cursor_.SetFieldValue(value, 2, true, nullptr);
  EXPECT_TRUE(GetBufferBit(2, record_.data()));
}

TEST_F(CursorBase, AValueWrittenFromItsOwnPlaceFillsTheRecordAsAConvertedOneAndStaysAsItWas) {
  const FieldValue cases[] = {
      {2, ValueOf([](TVTRVariant& v) { v.SetAsDouble(7.9); })},
      {0, ValueOf([](TVTRVariant& v) { v.SetAsDouble(-2.9); })},
      {0, ValueOf([](TVTRVariant& v) { v.SetAsString("12"); })},
      {2, ValueOf([](TVTRVariant& v) { v.SetAsLargeInt(70000); })},
      {1, ValueOf([](TVTRVariant& v) { v.SetAsInteger(42); })},
      {1, ValueOf([](TVTRVariant& v) { v.SetAsString("x"); })},
      {0, ValueOf([](TVTRVariant& v) { v.Clear(bdtDouble); })},
  };
  for (const auto& c : cases) {
    // Both records are equal before each case. SetFieldValue converts a copy into converted_copy,
    // while SetFieldFromValue writes record_ from the unconverted original. Whatever a conversion
    // stores, including 70000 into SMALLINT, both paths must store the same bytes, and the
    // original must stay unchanged.
    Bytes converted_copy = record_;
    TVTRVariant copy(c.value);
    cursor_.SetFieldValue(copy, c.field, true, converted_copy.data());
    const Bytes before(c.value.Data(), c.value.Data() + c.value.Size());
    cursor_.SetFieldFromValue(c.value, c.field, true, record_.data());
    EXPECT_EQ(record_, converted_copy) << "field " << c.field << " from type " << int{c.value.DataType()};
    EXPECT_EQ(Bytes(c.value.Data(), c.value.Data() + c.value.Size()), before);
  }

  const Bytes kept = record_;
  // "4x" cannot become an integer. The destination is nullptr, and record_, the fixture's current
  // record, must come through unchanged.
  const TVTRVariant bad = ValueOf([](TVTRVariant& v) { v.SetAsString("4x"); });
  EXPECT_ENGINE_ERROR(cursor_.SetFieldFromValue(bad, 0, true, nullptr), 30051,
                      "Cannot cast from 'STRING' to 'INTEGER'");
  EXPECT_EQ(record_, kept) << "a failed conversion writes nothing";
}

TEST_F(CursorBase, AValueWrittenByItsTableFieldNumberFillsTheRecordAsOneWrittenByItsCursorFieldNumber) {
  // The projection reverses the table's order, so cursor field 0 maps to table field 2 and cursor
  // field 2 to table field 0; number 3 is past the projection.
  cursor_.SetProjection(Strings({"QTY", "NAME", "ID"}), Strings({"", "", ""}));
  EXPECT_EQ(cursor_.TableFieldNo(0), 2);
  EXPECT_EQ(cursor_.TableFieldNo(2), 0);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.TableFieldNo(3); }), 10317);
  // In turn on one record: a shorter text after a longer one, NULL after a
  // value and a value after NULL, values of the field's type and converted.
  const FieldValue cases[] = {
      {1, ValueOf([](TVTRVariant& v) { v.SetAsString("abcde"); })},
      {1, ValueOf([](TVTRVariant& v) { v.SetAsString("xy"); })},
      {2, ValueOf([](TVTRVariant& v) { v.SetAsInteger(42); })},
      {2, ValueOf([](TVTRVariant& v) { v.Clear(bdtInteger); })},
      {0, ValueOf([](TVTRVariant& v) { v.SetAsDouble(7.9); })},
      {0, ValueOf([](TVTRVariant& v) { v.SetAsSmallInt(3); })},
      {1, ValueOf([](TVTRVariant& v) { v.Clear(bdtString); })},
      {1, ValueOf([](TVTRVariant& v) { v.SetAsString("q"); })},
      {2, ValueOf([](TVTRVariant& v) { v.SetAsString("12"); })},
  };
  // Both records receive the cases in turn and are compared after each one, so bytes left behind
  // by an earlier case, such as the tail of "abcde", would show.
  Bytes by_cursor_field = record_;
  for (const auto& c : cases) {
    cursor_.SetFieldFromValue(c.value, c.field, false, by_cursor_field.data());
    cursor_.SetTableFieldFromValue(c.value, cursor_.TableFieldNo(c.field), record_.data());
    EXPECT_EQ(record_, by_cursor_field) << "field " << c.field << " from type " << int{c.value.DataType()};
  }

  const Bytes kept = record_;
  const TVTRVariant too_long = ValueOf([](TVTRVariant& v) { v.SetAsString("abcdef"); });
  EXPECT_ENGINE_ERROR(cursor_.SetTableFieldFromValue(too_long, cursor_.TableFieldNo(1), record_.data()),
                      20056, "Buffer size exceeded");
  EXPECT_EQ(record_, kept) << "a refused value writes nothing";
}

// A text read from a wider field comes with that field's width, zeros after
// its terminator: it goes into a field that holds its characters and
// terminator, and only those are stored. Other values are measured whole.
TEST(CursorTextWidths, ATextGoesWhereItsCharactersFitWhateverWidthItCameIn) {
  TestCursor cursor;
  TVTRFieldDefs fields;
  AddField(fields, "NAME", adtString, 2);
  AddField(fields, "WIDE", adtWideString, 2);
  AddField(fields, "RAW", adtBytes, 2);
  cursor.SetTableFields(fields);
  Bytes record(cursor.RecordBufferSize, 0);
  cursor.InitRecord(record.data(), false);
  struct Case {
    int32_t field;
    TVTRBaseDataType type;
    Bytes value;
    Bytes stored;  // empty: refused with 20056, the record unchanged
  };
  // NAME holds 2 characters in 3 bytes, and WIDE holds two 2-byte units in 6 bytes. The second
  // case keeps only "x" because the text ends at its first zero byte. In the fifth case, a unit
  // with one zero byte does not end a wide text. RAW is not text, so all 4 of its bytes count and
  // are refused for a 2-byte field.
  const Case cases[] = {
      {0, bdtString, {'x', 'y', 0, 0, 0, 0, 0, 0}, {'x', 'y', 0}},
      {0, bdtString, {'x', 0, 'q', 0, 0}, {'x', 0, 0}},
      {0, bdtString, {'x', 'y', 'z', 0, 0, 0}, {}},
      {1, bdtWideString, {'a', 0, 'b', 0, 0, 0, 0, 0, 0, 0}, {'a', 0, 'b', 0, 0, 0}},
      {1, bdtWideString, {'a', 0, 0, 0x0E, 0, 0, 0, 0}, {'a', 0, 0, 0x0E, 0, 0}},
      {1, bdtWideString, {'a', 0, 'b', 0, 'c', 0, 0, 0}, {}},
      {2, bdtBytes, {1, 2, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    TVTRVariant value;
    value.SetBuffer(c.value.data(), static_cast<int32_t>(c.value.size()), c.type, TVTRBufferMode::Borrow);
    const TVTRFieldDef& field = cursor.TableFieldDefs.GetFieldDef(c.field);
    const Bytes before = record;
    if (c.stored.empty()) {
      EXPECT_ENGINE_ERROR(cursor.SetFieldFromValue(value, c.field, true, record.data()), 20056,
                          "Buffer size exceeded");
      EXPECT_EQ(record, before) << "field " << c.field;
      continue;
    }
    // Filling the field with 0x55 first shows that the write covers the whole field width,
    // including the zeros after the terminator.
    std::memset(record.data() + field.MemoryOffset, 0x55, static_cast<size_t>(field.MemoryDataSize));
    cursor.SetFieldFromValue(value, c.field, true, record.data());
    const uint8_t* stored = record.data() + field.MemoryOffset;
    EXPECT_EQ(Bytes(stored, stored + field.MemoryDataSize), c.stored) << "field " << c.field;
    EXPECT_FALSE(GetBufferBit(c.field, record.data()));
  }
}

TEST_F(CursorBase, FieldNumbersOutsideTheListsFailWithTheirCodes) {
  TVTRVariant value;
  value.SetAsInteger(1);
  // The code depends on the call and on its boolean argument. -1 gives 10317, the same code
  // TableFieldNo gives.
  EXPECT_EQ(NativeErrorOf([&] { cursor_.GetFieldValue(value, 3, true); }), 20191);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.GetFieldValue(value, -1, false); }), 10317);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.SetFieldValue(value, 3, true, nullptr); }), 20192);
  EXPECT_EQ(NativeErrorOf([&] { cursor_.SetFieldValue(value, 3, false, nullptr); }), 20193);
}

TEST_F(CursorBase, ProjectionRenamesWithUniqueOutputNames) {
  // ID and NAME both ask for "A", so the second one becomes "A_1"; an empty output name keeps the
  // table name.
  cursor_.SetProjection(Strings({"ID", "NAME", "QTY"}), Strings({"A", "A", ""}));
  ASSERT_EQ(cursor_.FieldDefs.GetCount(), 3);
  EXPECT_EQ(cursor_.FieldDefs.GetFieldDef(0).Name, "A");
  EXPECT_EQ(cursor_.FieldDefs.GetFieldDef(1).Name, "A_1");
  EXPECT_EQ(cursor_.FieldDefs.GetFieldDef(2).Name, "QTY");
  EXPECT_EQ(cursor_.FieldDefs.GetFieldDef(1).FieldNo, 1);
  // The projected field points at the same record bytes as its table field.
  EXPECT_EQ(cursor_.FieldDefs.GetFieldDef(1).MemoryOffset,
            cursor_.TableFieldDefs.GetFieldDef(1).MemoryOffset);

  EXPECT_ENGINE_ERROR(cursor_.SetProjection(Strings({"ID"}), Strings({})), 10321,
                      "Error - different lists length. L1 = 1, L2 = 0");
  EXPECT_ENGINE_ERROR(cursor_.SetProjection(Strings({}), Strings({})), 10322,
                      "No fields were specified while setting projection");
  EXPECT_ENGINE_ERROR(cursor_.SetProjection(Strings({"PRICE"}), Strings({""})), 10323,
                      "Cannot find field PRICE");
}

TEST_F(CursorBase, RenamingAFieldRefusesUnknownAndTakenNames) {
  // Names are compared without regard to case: "name" collides with NAME, and "qty" finds QTY.
  EXPECT_ENGINE_ERROR(cursor_.RenameField("PRICE", "COST"), 30345, "Field 'PRICE' not found");
  EXPECT_ENGINE_ERROR(cursor_.RenameField("ID", "name"), 30346,
                      "Cannot rename field 'ID'. Field 'name' already exists");
  cursor_.RenameField("qty", "AMOUNT");
  EXPECT_EQ(cursor_.TableFieldDefs.GetFieldDef(2).Name, "AMOUNT");
}

TEST_F(CursorBase, TheIndexNameFindsItsObjectID) {
  TVTRIndexDef& index = cursor_.IndexDefs.AddIndexDef();
  index.Name = "ByName";
  index.ObjectID = 14;
  // The lookup ignores case. An unknown name sets IndexID to -1, while IndexName keeps the text
  // given.
  cursor_.SetIndexName("BYNAME");
  EXPECT_EQ(cursor_.IndexID, 14);
  EXPECT_TRUE(cursor_.HasIndex());
  cursor_.SetIndexName("ByDate");
  EXPECT_EQ(cursor_.IndexID, -1);
  EXPECT_EQ(cursor_.IndexName, "ByDate");
}

TEST_F(CursorBase, RangesAndFiltersEmptyTheRecordBitmap) {
  TestDatabase database("TEST.VTR", false);
  TestTable table(database, "T");
  cursor_.RecordBitmap = std::make_unique<TVTRRecordBitmap>(&table);
  // Refills the bitmap and marks it complete before each step, so each check sees only that step's
  // effect.
  const auto fill = [&] {
    cursor_.RecordBitmap->AddRecord({0, 3});
    cursor_.RecordBitmap->Complete = true;
  };

  fill();
  Bytes low(cursor_.KeyBufferSize);
  // Setting a range empties the bitmap and marks it incomplete, and the bitmap is then in use.
  cursor_.SetRange(low.data(), nullptr, 1, 0, true, false);
  EXPECT_FALSE(cursor_.RecordBitmap->Complete);
  EXPECT_EQ(cursor_.RecordBitmap->GetRecordCount(), 0);
  EXPECT_TRUE(cursor_.HasRange());
  EXPECT_TRUE(cursor_.UsesRecordBitmap());
  fill();
  cursor_.CancelRange();
  EXPECT_FALSE(cursor_.RecordBitmap->Complete);
  EXPECT_FALSE(cursor_.UsesRecordBitmap());

  fill();
  FakeExpression search;
  // Setting a filter binds the expression to this cursor and also marks the bitmap incomplete.
  cursor_.SetFilterExpression(&search, nullptr, nullptr);
  EXPECT_EQ(search.BoundCursor(), &cursor_);
  EXPECT_FALSE(cursor_.RecordBitmap->Complete);
  EXPECT_TRUE(cursor_.HasFilter());
  cursor_.SetFilterExpression(nullptr, nullptr, nullptr);
  // With no filter expression, an OnFilterRecord callback alone is enough for the bitmap to be
  // used.
  cursor_.OnFilterRecord = [](const uint8_t*) { return true; };
  EXPECT_TRUE(cursor_.UsesRecordBitmap());
}

TEST_F(CursorBase, RecordBuffersAndPositions) {
  uint8_t* buffer = cursor_.AllocRecordBuffer();
  EXPECT_EQ(Bytes(buffer, buffer + cursor_.RecordBufferSize), Bytes(cursor_.RecordBufferSize, 0));
  std::memset(buffer, 0x55, cursor_.RecordBufferSize);
  // Over the 0x55 fill, InitRecordBuffer sets the null-flag byte to all ones and clears the byte
  // at KeyBufferSize - 1.
  cursor_.InitRecordBuffer(buffer);
  EXPECT_EQ(buffer[0], 0xFF) << "all fields null";
  EXPECT_EQ(buffer[cursor_.KeyBufferSize - 1], 0);
  cursor_.FreeRecordBuffer(buffer);
  // FreeRecordBuffer also resets the caller's pointer to null.
  EXPECT_EQ(buffer, nullptr);

  cursor_.Bof = true;
  cursor_.CurrentRecordID = {4, 2};
  // The saved position covers Bof, Eof and the current record ID, and restoring it undoes later
  // changes to all three.
  const TVTRCursorPosition saved = cursor_.SavePosition();
  cursor_.Bof = false;
  cursor_.Eof = true;
  cursor_.CurrentRecordID = {9, 9};
  cursor_.RestorePosition(saved);
  EXPECT_TRUE(cursor_.Bof);
  EXPECT_FALSE(cursor_.Eof);
  EXPECT_EQ(cursor_.CurrentRecordID, (TVTRRecordID{4, 2}));
}

}  // namespace
