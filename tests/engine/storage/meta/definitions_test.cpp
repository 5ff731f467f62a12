/*
 * Checks field, index and constraint definition lists: how field layouts are computed, how each
 * list is saved to and loaded from a stream image, and how lists are copied, searched and stamped.
 * Most image tests go through RoundTrip, which saves one list, rewinds and loads another, or
 * through ImageOf, which returns the bytes a save writes so two lists can be compared byte for
 * byte. ExpectEveryCutToFail feeds every shorter prefix of an image to a load. The FindIndex
 * fixture builds one field list and four index definitions, all with owner session ID 5, and
 * queries them with word lists made by Strings.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string_view>

#include "engine/storage/VTRBase.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/support/TableDefinitions.h"

namespace {

// Nine fields: INTEGER, VARCHAR(5), BLOB and six SMALLINT.
void AddNineFields(TVTRFieldDefs& defs) {
  AddField(defs, "ID", adtInteger);
  AddField(defs, "NAME", adtString, 5);
  AddField(defs, "PICTURE", adtBlob);
  for (int i = 0; i < 6; ++i) AddField(defs, "S" + std::to_string(i), adtSmallInt);
  defs.CalcOffsets();
}

template <typename Defs>
void RoundTrip(const Defs& source, Defs& target) {
  TVTRMemoryStream stream;
  source.SaveToStream(stream);
  // The stream is rewound so the load starts at the first saved byte. The check after the load
  // proves it consumes exactly the bytes the save wrote.
  stream.SetPosition(0);
  target.LoadFromStream(stream);
  EXPECT_EQ(stream.Position(), stream.Size()) << "the whole image is read";
}

TEST(FieldLayout, NineFieldsTakeTwoNullFlagBytesAndABlobIsShorterOnDisk) {
  TVTRFieldDefs defs;
  AddNineFields(defs);
  // Nine fields need one flag bit each, and 9 bits round up to 2 bytes, so ID starts right after
  // them at offset 2.
  EXPECT_EQ(defs.GetNullFlagsSize(), 2);
  const TVTRFieldDef& id = defs.GetFieldDef(0);
  const TVTRFieldDef& name = defs.GetFieldDef(1);
  const TVTRFieldDef& blob = defs.GetFieldDef(2);
  const TVTRFieldDef& small = defs.GetFieldDef(3);
  EXPECT_EQ(id.MemoryOffset, 2);
  EXPECT_EQ(id.DiskOffset, 2);
  EXPECT_EQ(name.MemoryDataSize, 6);
  EXPECT_EQ(blob.MemoryDataSize, 10);
  EXPECT_EQ(blob.DiskDataSize, 6);
  // Each offset is the sum of the sizes before it. NAME starts at 2 + 4 = 6 and PICTURE at 6 + 6 =
  // 12. S0 starts at 12 + 10 = 22 in memory but at 12 + 6 = 18 on disk, where the blob field is
  // smaller.
  EXPECT_EQ(blob.MemoryOffset, 12);
  EXPECT_EQ(small.MemoryOffset, 22);
  EXPECT_EQ(small.DiskOffset, 18);
  // That is 34 bytes in memory against 30 on disk; the 4-byte gap comes from the blob field alone.
  EXPECT_EQ(defs.GetRecordBufferSize(), 2 + 4 + 6 + 10 + 6 * 2);
  EXPECT_EQ(defs.GetDiskRecordSize(), 2 + 4 + 6 + 6 + 6 * 2);
}

TEST(FieldLayout, NullFlagBytesFollowTheFieldCount) {
  // Flag bytes are the field count divided by 8 and rounded up: 8 fields fit in 1 byte, 9 need 2,
  // 17 need 3, and no fields need none.
  for (const auto& [count, flag_bytes] : {std::pair{0, 0}, {1, 1}, {8, 1}, {9, 2}, {16, 2}, {17, 3}}) {
    TVTRFieldDefs defs;
    for (int i = 0; i < count; ++i) AddField(defs, "F" + std::to_string(i), adtByte);
    defs.CalcOffsets();
    EXPECT_EQ(defs.GetNullFlagsSize(), flag_bytes) << count;
    // Byte fields take one byte each in memory and on disk, so both sizes equal the flag bytes
    // plus the count, e.g. 2 + 9 = 11 for nine fields.
    EXPECT_EQ(defs.GetRecordBufferSize(), count == 0 ? 0 : flag_bytes + count) << count;
    EXPECT_EQ(defs.GetDiskRecordSize(), defs.GetRecordBufferSize()) << count;
  }
}

TEST(FieldDef, AColumnTypeWithoutBaseTypeIsRefused) {
  TVTRFieldDef field;
  EXPECT_ENGINE_ERROR(field.SetDataType(static_cast<TVTRAdvancedDataType>(99), 0), 30007,
                      "Unsupported data type 'Unknown'");
}

TEST(ConstraintImage, NotNullWritesItsNamesWithByteSizePrefixes) {
  TVTRConstraintDefs defs;
  TVTRConstraintDefNotNull& constraint = defs.AddNotNull();
  constraint.Name = "C1";
  constraint.ObjectID = 9;
  constraint.TargetID = 4;
  constraint.TargetName = "PRICE";
  const Bytes name_and_id = {2, 'C', '1', 9, 0, 0, 0};
  const Bytes ids = {0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0};
  const Bytes names = {0x01, 0x00, 0x01, 0x00, 0x06, 0x05, 'P', 'R', 'I', 'C', 'E'};
  // The expected image is the pieces in the order the save writes them.
  const Bytes expected = Concat({name_and_id, ids, names});
  EXPECT_EQ(ImageOf([&](TStream& s) { constraint.SaveToStream(s); }), expected);
}

TEST(ConstraintImage, UniqueWritesItsNamesAndKeyColumnsWithIntegerPrefixes) {
  TVTRConstraintDefs defs;
  TVTRConstraintDefUnique& constraint = defs.AddUnique();
  constraint.Name = "U";
  constraint.ObjectID = 1;
  constraint.TargetID = 5;
  constraint.TargetName = "IX";
  constraint.KeyColumns = {{"A", 3}};
  const Bytes name_and_id = {1, 'U', 1, 0, 0, 0};
  const Bytes ids = {0, 0, 0, 0, 0, 0, 0, 0, 5, 0, 0, 0};
  const Bytes names = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 3, 0, 0, 0, 2, 'I', 'X'};
  const Bytes key_columns = {1, 0, 0, 0, 3, 0, 0, 0, 2, 0, 0, 0, 1, 'A'};
  const Bytes expected = Concat({name_and_id, ids, names, key_columns});
  EXPECT_EQ(ImageOf([&](TStream& s) { constraint.SaveToStream(s); }), expected);
}

TEST(ConstraintImage, AListHoldingAnUnknownTypeByteFailsToLoad) {
  TVTRMemoryStream stream;
  FillStream(stream, {1, 0, 0, 0, 1, 0, 0xFF, 0xFF, 0xFF, 0xFF});
  TVTRConstraintDefs defs;
  // The list load must reject a type byte it does not know with 30316 instead of building a
  // constraint from it.
  EXPECT_ENGINE_ERROR(defs.LoadFromStream(stream), 30316, "Unknown Constraint Type: '1'");
}

TEST(IndexImage, TemporaryIndexesAreLeftOutOfTheList) {
  TVTRIndexDefs defs;
  defs.AddIndexDef().Name = "STORED";
  TVTRIndexDef& temporary = defs.AddIndexDef();
  temporary.Name = "TEMPORARY_INDEX_1";
  temporary.Temporary = true;
  TVTRIndexDefs loaded;
  RoundTrip(defs, loaded);
  ASSERT_EQ(loaded.GetCount(), 1);
  EXPECT_EQ(loaded.GetIndexDef(0).Name, "STORED");
  // The saved image is checked as well as the list loaded from it, so the temporary index is
  // dropped when saving, not only when loading.
  EXPECT_EQ(ImageOf([&](TStream& s) { defs.SaveToStream(s); })[0], 1);
}

TEST(DefinitionImages, SaveThenLoadGivesEqualDefinitions) {
  TVTRFieldDefs fields;
  AddNineFields(fields);
  TVTRFieldDef& blob = fields.GetFieldDef(2);
  // Blob settings, autoincrement settings and a default value give the round trip more to carry
  // than names and types.
  blob.BlobCompressionAlgorithm = 1;
  blob.BlobCompressionMode = 6;
  blob.BlobBlockSize = 4096;
  TVTRFieldDef& counter = AddField(fields, "NO", adtAutoIncSmallInt);
  counter.AutoincIncrement = 5;
  counter.AutoincInitialValue = 10;
  counter.AutoincMinValue = 3;
  counter.AutoincMaxValue = 20;
  counter.AutoincCycled = true;
  counter.ObjectID = 77;
  fields.GetFieldDef(1).DefaultValue.SetAsString("abc");
  fields.CalcOffsets();

  TVTRFieldDefs loaded_fields;
  RoundTrip(fields, loaded_fields);
  // The layout is recomputed on the loaded list before its offsets and sizes are compared with the
  // source's.
  loaded_fields.CalcOffsets();
  ASSERT_EQ(loaded_fields.GetCount(), fields.GetCount());
  for (int32_t i = 0; i < fields.GetCount(); ++i) {
    const TVTRFieldDef& a = fields.GetFieldDef(i);
    const TVTRFieldDef& b = loaded_fields.GetFieldDef(i);
    EXPECT_EQ(b.Name, a.Name);
    EXPECT_EQ(b.DataType, a.DataType);
    EXPECT_EQ(b.MemoryOffset, a.MemoryOffset) << a.Name;
    EXPECT_EQ(b.DiskOffset, a.DiskOffset) << a.Name;
    EXPECT_EQ(b.MemoryDataSize, a.MemoryDataSize) << a.Name;
  }
  EXPECT_EQ(loaded_fields.GetFieldDef(2).BlobBlockSize, 4096);
  // Field 9 is NO, the tenth field, added after the nine from AddNineFields.
  EXPECT_EQ(loaded_fields.GetFieldDef(9).AutoincMaxValue, 20);
  EXPECT_EQ(loaded_fields.GetFieldDef(1).DefaultValue.GetAsString(), "abc");
  // Saving the loaded list again must give the source's bytes, so a second pass neither loses nor
  // changes anything.
  EXPECT_EQ(ImageOf([&](TStream& s) { loaded_fields.SaveToStream(s); }),
            ImageOf([&](TStream& s) { fields.SaveToStream(s); }));

  TVTRIndexDefs indexes;
  TVTRIndexDef& index = indexes.AddIndexDef();
  index.Name = "IX_NAME";
  index.Unique = true;
  index.RootPage = 12;
  index.Columns = {{"NAME", true, true, 8}, {"ID", false, false, 20}};
  TVTRIndexDefs loaded_indexes;
  RoundTrip(indexes, loaded_indexes);
  const TVTRIndexDef& loaded_index = loaded_indexes.GetIndexDef(0);
  EXPECT_EQ(loaded_index.RootPage, 12);
  ASSERT_EQ(loaded_index.GetColumnCount(), 2);
  EXPECT_TRUE(loaded_index.GetColumn(0).Descending);
  EXPECT_TRUE(loaded_index.GetColumn(0).CaseInsensitive);
  EXPECT_EQ(loaded_index.GetColumn(0).MaxIndexedSize, 8);
  EXPECT_EQ(loaded_index.GetColumn(1).FieldName, "ID");

  TVTRConstraintDefs constraints;
  constraints.AddNotNull().TargetName = "ID";
  TVTRConstraintDefCheck& check = constraints.AddCheck();
  check.MinValue.SetAsInteger(1);
  check.TableName = "DONATE";
  TVTRConstraintDefPrimary& primary = constraints.AddPrimaryKey();
  primary.KeyColumns = {{"ID", 1}, {"NAME", 2}};
  constraints.AddUnique().Name = "C_Unique$NAME";
  TVTRConstraintDefs loaded_constraints;
  RoundTrip(constraints, loaded_constraints);
  ASSERT_EQ(loaded_constraints.GetCount(), 4);
  // Constraints come back in the order they were added (NotNull, Check, PrimaryKey, Unique), so
  // index 2 is the primary key and index 1 the check.
  EXPECT_EQ(loaded_constraints.GetConstraintDef(2).ConstraintType, ctPrimaryKey);
  EXPECT_EQ(
      dynamic_cast<TVTRConstraintDefPrimary&>(loaded_constraints.GetConstraintDef(2)).KeyColumns[1].FieldName,
      "NAME");
  const auto& loaded_check = dynamic_cast<TVTRConstraintDefCheck&>(loaded_constraints.GetConstraintDef(1));
  EXPECT_EQ(loaded_check.MinValue.GetAsInteger(), 1);
  // Only MinValue was set, so MaxValue must load as null.
  EXPECT_TRUE(loaded_check.MaxValue.IsNull());
  EXPECT_EQ(loaded_check.TableName, "DONATE");
  EXPECT_EQ(ImageOf([&](TStream& s) { loaded_constraints.SaveToStream(s); }),
            ImageOf([&](TStream& s) { constraints.SaveToStream(s); }));
}

TEST(DefinitionImages, OnlyBlobFieldsStoreTheirBlobSettings) {
  TVTRFieldDefs defs;
  const auto image_size = [](const TVTRFieldDef& field) {
    return ImageOf([&](TStream& s) { field.SaveToStream(s); }).size();
  };
  // Both names are one character long, so the 6 extra bytes in the blob field's image come only
  // from its blob settings.
  EXPECT_EQ(image_size(AddField(defs, "B", adtBlob)), image_size(AddField(defs, "I", adtInteger)) + 6);
}

template <typename Defs>
void ExpectEveryCutToFail(const Defs& source) {
  const Bytes image = ImageOf([&](TStream& s) { source.SaveToStream(s); });
  // Every prefix is tried, from the empty one up to one byte short of the whole image; the full
  // image itself is left out because it loads.
  for (size_t cut = 0; cut < image.size(); ++cut) {
    TVTRMemoryStream stream;
    FillStream(stream, Bytes(image.begin(), image.begin() + cut));
    Defs target;
    EXPECT_THROW(target.LoadFromStream(stream), EVTRException) << "cut at " << cut;
  }
}

// A cut image, or a damaged count or length, fails with an engine error
// rather than reading or allocating past what is there.
TEST(DefinitionImages, TruncatedOrDamagedImagesRaiseEngineErrors) {
  TVTRFieldDefs fields;
  AddNineFields(fields);
  // The default value adds one more part to the field image for a cut to fall into.
  fields.GetFieldDef(0).DefaultValue.SetAsInteger(5);
  ExpectEveryCutToFail(fields);
  TVTRIndexDefs indexes;
  indexes.AddIndexDef().Columns = {{"ID"}, {"NAME"}};
  ExpectEveryCutToFail(indexes);
  TVTRConstraintDefs constraints;
  constraints.AddNotNull().TargetName = "ID";
  constraints.AddPrimaryKey().KeyColumns = {{"ID", 1}};
  constraints.AddCheck().MaxValue.SetAsInteger(9);
  ExpectEveryCutToFail(constraints);

  TVTRMemoryStream stream;
  FillStream(stream, {0xFF, 0xFF, 0xFF, 0x7F});
  // The damaged count must stop the field load with error 10159.
  EXPECT_EQ(NativeErrorOf([&] { fields.LoadFromStream(stream); }), 10159);

  TVTRConstraintDefs unique;
  unique.AddUnique();
  Bytes image = ImageOf([&](TStream& s) { unique.SaveToStream(s); });
  // The spare name's prefix: behind the count, the type byte, the empty name,
  // the object ID and three IDs.
  const size_t prefix = 4 + 1 + 1 + 4 + 12;
  // One byte inside that prefix is overwritten and the rest of the image is kept, and the load
  // must stop with 30306.
  image[prefix + 1] = 0x10;
  FillStream(stream, image);
  EXPECT_EQ(NativeErrorOf([&] { unique.LoadFromStream(stream); }), 30306);
}

TEST(DefinitionLists, AssignRefusesNamesThatDifferOnlyInCase) {
  TVTRFieldDefs source;
  AddField(source, "Amount", adtFloat);
  AddField(source, "AMOUNT", adtFloat);
  TVTRFieldDefs target;
  // Names are compared without case, so AMOUNT clashes with Amount, and the error names the second
  // one.
  EXPECT_ENGINE_ERROR(target.Assign(source), 10424, "Duplicate field name AMOUNT");
}

TEST(DefinitionLists, BothCopiesTakeEverythingButTheCursorFieldNumber) {
  TVTRFieldDefs source;
  AddNineFields(source);
  // FieldNo is set on the source, yet either copy must yield 0 while the saved images still match,
  // which shows FieldNo is not part of the image.
  source.GetFieldDef(3).FieldNo = 7;
  source.GetFieldDef(3).DefaultValue.SetAsSmallInt(4);
  source.GetFieldDef(5).AutoincIncrement = 3;
  const Bytes source_image = ImageOf([&](TStream& s) { source.SaveToStream(s); });
  const std::pair<const char*, void (*)(TVTRFieldDefs&, const TVTRFieldDefs&)> copies[] = {
      {"Assign", [](TVTRFieldDefs& target, const TVTRFieldDefs& from) { target.Assign(from); }},
      {"AssignDistinct", [](TVTRFieldDefs& target, const TVTRFieldDefs& from) { target.AssignDistinct(from); }},
  };
  for (const auto& [name, copy] : copies) {
    TVTRFieldDefs target;
    // The leftover field must be gone after either copy, because the target's image has to equal
    // the source's exactly.
    AddField(target, "LEFT_OVER", adtInteger);
    copy(target, source);
    EXPECT_EQ(ImageOf([&](TStream& s) { target.SaveToStream(s); }), source_image) << name;
    EXPECT_EQ(target.GetFieldDef(3).MemoryOffset, 22) << name;
    EXPECT_EQ(target.GetFieldDef(2).DiskDataSize, kBlobDiskDataSize) << name;
    EXPECT_EQ(target.GetFieldDef(3).FieldNo, 0) << name;
  }
}

TEST(DefinitionLists, ConstraintListsAreFilledOnlyThroughTheirTypedAdds) {
  TVTRConstraintDefs defs;
  // Items reach a constraint list only through the typed adds; the generic InternalAddCreated
  // fails with 30339.
  EXPECT_ENGINE_ERROR(defs.InternalAddCreated(), 30339,
                      "The method 'InternalAddCreated' not overrided in class 'TVTRConstraintDefs'");
  // Add refuses an item that is not a constraint definition by throwing std::invalid_argument.
  EXPECT_THROW(defs.Add(std::make_unique<TVTRFieldDef>()), std::invalid_argument);
}

TEST(DefinitionLists, LookupsIgnoreCaseAndFindObjectIDs) {
  TVTRIndexDefs defs;
  defs.AddIndexDef().Name = "ByName";
  TVTRIndexDef& second = defs.AddIndexDef();
  second.Name = "ByDate";
  second.ObjectID = 42;
  // Name lookups ignore case, and an object ID that no definition has gives -1.
  EXPECT_EQ(defs.IndexOf("BYDATE"), 1);
  EXPECT_EQ(defs.GetIndexDefByName("byname"), &defs.GetIndexDef(0));
  EXPECT_EQ(defs.GetDefByObjectID(42), &second);
  EXPECT_EQ(defs.IndexOfObjectID(41), -1);
  defs.Move(1, 0);
  // After Move, IndexOf reports ByDate at its new position 0.
  EXPECT_EQ(defs.IndexOf("ByDate"), 0);
}

TEST(DefinitionLists, EveryChangeOfAListMovesItsStampAndReadsLeaveIt) {
  TVTRFieldDefs source;
  AddNineFields(source);
  const Bytes image = ImageOf([&](TStream& s) { source.SaveToStream(s); });
  TVTRFieldDefs given;
  const std::pair<const char*, std::function<void(TVTRFieldDefs&)>> changes[] = {
      {"Add", [](TVTRFieldDefs& defs) { defs.Add(std::make_unique<TVTRFieldDef>()); }},
      {"AddFieldDef", [](TVTRFieldDefs& defs) { defs.AddFieldDef(); }},
      {"Insert", [](TVTRFieldDefs& defs) { defs.Insert(1, std::make_unique<TVTRFieldDef>()); }},
      {"SetItem", [](TVTRFieldDefs& defs) { defs.SetItem(1, std::make_unique<TVTRFieldDef>()); }},
      {"Delete", [](TVTRFieldDefs& defs) { defs.Delete(0); }},
      {"Move", [](TVTRFieldDefs& defs) { defs.Move(0, 2); }},
      {"Clear", [](TVTRFieldDefs& defs) { defs.Clear(); }},
      {"Assign", [&](TVTRFieldDefs& defs) { defs.Assign(source); }},
      {"AssignDistinct", [&](TVTRFieldDefs& defs) { defs.AssignDistinct(source); }},
      {"LoadFromStream",
       [&](TVTRFieldDefs& defs) {
         TVTRMemoryStream stream;
         FillStream(stream, image);
         defs.LoadFromStream(stream);
       }},
      {"TakeFrom", [&](TVTRFieldDefs& defs) { defs.TakeFrom(given); }},
  };
  for (const auto& [name, change] : changes) {
    TVTRFieldDefs defs;
    defs.Assign(source);
    // given is filled again each round, so only the current change's effect on it is measured.
    given.Assign(source);
    const uint64_t before = defs.Stamp();
    const uint64_t given_before = given.Stamp();
    // These reads must leave the stamp where it was; only the change that follows may move it.
    EXPECT_EQ(defs.IndexOf("NAME"), 1);
    EXPECT_TRUE(defs.SameIDsAndNames(source));
    EXPECT_EQ(ImageOf([&](TStream& s) { defs.SaveToStream(s); }), image);
    EXPECT_EQ(defs.Stamp(), before) << name << ": reads";
    change(defs);
    EXPECT_NE(defs.Stamp(), before) << name;
    // A stamp is never copied: no other list holds it.
    EXPECT_NE(defs.Stamp(), source.Stamp()) << name;
    // TakeFrom is the only change that also moves the stamp of the list it takes from.
    EXPECT_EQ(given.Stamp() != given_before, std::string_view(name) == "TakeFrom") << name;
  }
}

TStringList Strings(std::initializer_list<const char*> items) {
  TStringList list;
  for (const char* item : items) list.Add(item);
  return list;
}

TEST(IndexDef, ColumnsFromListsTakeExactDirectionAndCaseWords) {
  TVTRIndexDef index;
  // Direction and case words match only as written: "DESC" makes a column descending but "desc"
  // does not, and "NO_CASE" makes it case-insensitive but "no_case" does not.
  index.SetColumnsFromLists(Strings({"A", "B", "C"}), Strings({"DESC", "desc", "ASC"}),
                            Strings({"NO_CASE", "CASE", "no_case"}));
  ASSERT_EQ(index.GetColumnCount(), 3);
  EXPECT_TRUE(index.GetColumn(0).Descending);
  EXPECT_TRUE(index.GetColumn(0).CaseInsensitive);
  EXPECT_FALSE(index.GetColumn(1).Descending);
  EXPECT_FALSE(index.GetColumn(2).CaseInsensitive);
  // Unequal lists fail, each error naming both lengths: a short direction list gives 10278 and a
  // long case list gives 10279.
  EXPECT_ENGINE_ERROR(index.SetColumnsFromLists(Strings({"A"}), Strings({}), Strings({""})), 10278,
                      "Error - different lists length. L1 = 1, L2 = 0");
  EXPECT_ENGINE_ERROR(index.SetColumnsFromLists(Strings({"A"}), Strings({""}), Strings({"", ""})), 10279,
                      "Error - different lists length. L1 = 1, L2 = 2");
}

class FindIndex : public ::testing::Test {
 protected:
  FindIndex() {
    AddField(fields_, "A", adtString, 10);
    AddField(fields_, "N", adtInteger);
    // TEMP_OTHER is temporary, so only a lookup made for session 5 may pick it.
    Add("TEMP_OTHER", 1, {{"a", false, false}}).Temporary = true;
    Add("A_DESC_NOCASE", 2, {{"a", true, true}});
    Add("A_N", 3, {{"A", false, false}, {"N", false, false}});
    Add("N_NOCASE", 4, {{"N", false, true}});
  }

  TVTRIndexDef& Add(const char* name, int32_t id, std::vector<TVTRIndexColumn> columns) {
    TVTRIndexDef& index = indexes_.AddIndexDef();
    index.Name = name;
    index.ObjectID = id;
    index.OwnerSessionID = 5;
    index.Columns = std::move(columns);
    return index;
  }

  int32_t Find(std::initializer_list<const char*> names, std::initializer_list<const char*> directions,
               std::initializer_list<const char*> cases, int32_t session_id = 0) {
    const TStringList n = Strings(names), d = Strings(directions), c = Strings(cases);
    // Returns FindIndex's answer, which the tests compare with object IDs; -1 means no index
    // qualifies.
    return indexes_.FindIndex(&n, &d, fields_, session_id, &c);
  }

  TVTRFieldDefs fields_;
  TVTRIndexDefs indexes_;
};

TEST_F(FindIndex, DemandsOnlyWhatTheDirectionAndCaseWordsSay) {
  // An empty word makes no demand. For session 0 the temporary index is passed over, and
  // A_DESC_NOCASE (ID 2) is the first that qualifies; "a" finding A shows column names match
  // without case.
  EXPECT_EQ(Find({"A"}, {""}, {""}), 2);
  EXPECT_EQ(Find({"A"}, {""}, {""}, 5), 1) << "a temporary index of the asking session";
  // ASC rules out the descending A_DESC_NOCASE, leaving A_N (ID 3).
  EXPECT_EQ(Find({"A"}, {"ASC"}, {""}), 3) << "a longer index serves by its leading columns";
  // CASE rules out the case-insensitive A_DESC_NOCASE in the same way.
  EXPECT_EQ(Find({"A"}, {""}, {"CASE"}), 3);
  EXPECT_EQ(Find({"a", "n"}, {"ASC", "ASC"}, {"CASE", "CASE"}), 3);
  EXPECT_EQ(Find({"N"}, {""}, {"CASE"}), 4) << "non-text columns ignore the case word CASE";
  // N_NOCASE is ascending, so a DESC demand on N finds nothing.
  EXPECT_EQ(Find({"N"}, {"DESC"}, {""}), -1);
  // No index has a column named B, so nothing qualifies.
  EXPECT_EQ(Find({"A", "B"}, {"", ""}, {"", ""}), -1);
}

TEST_F(FindIndex, RefusesMissingAndUnequalLists) {
  const TStringList one = Strings({"A"}), two = Strings({"A", "B"});
  // Each missing list has its own code: names 10389, directions 10390, cases 10391.
  EXPECT_ENGINE_ERROR(indexes_.FindIndex(nullptr, &one, fields_, 0, &one), 10389, "Nil pointer occured");
  EXPECT_ENGINE_ERROR(indexes_.FindIndex(&one, nullptr, fields_, 0, &one), 10390, "Nil pointer occured");
  EXPECT_ENGINE_ERROR(indexes_.FindIndex(&one, &one, fields_, 0, nullptr), 10391, "Nil pointer occured");
  // A direction list that differs in length from the names gives 10276; a case list that differs
  // gives 10277.
  EXPECT_ENGINE_ERROR(indexes_.FindIndex(&one, &two, fields_, 0, &one), 10276,
                      "Error - different lists length. L1 = 1, L2 = 2");
  EXPECT_ENGINE_ERROR(indexes_.FindIndex(&one, &one, fields_, 0, &two), 10277,
                      "Error - different lists length. L1 = 1, L2 = 2");
}

}  // namespace
