/*
 * Tests how index and field definitions convert between the extended lists, the engine's own
 * definitions and the dataset layer's definitions. The Definitions fixture holds string fields a,
 * b and c of size 20 and converts one extended index at a time into indexes_. Its tests compare
 * the flattened columns, derive the primary or unique constraint, and convert back to check that
 * nothing is lost. StoredFields builds a four-field table with its NOT NULL and CHECK constraints.
 * The ExtendedFields tests cover reuse of cleared list items and the turning of extended fields
 * into engine fields and constraints.
 */
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/access/VTRMain.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/support/TableDefinitions.h"

namespace {

// Compared with the defaulted ==, so a difference in name, order, case handling or indexed size
// fails the case.
struct Column {
  std::string name;
  bool descending;
  bool case_insensitive;
  int32_t size;
  bool operator==(const Column&) const = default;
};

// Flattens the engine columns so a whole index can be matched against one expected list.
std::vector<Column> ColumnsOf(const TVTRIndexDef& index) {
  std::vector<Column> columns;
  for (const TVTRIndexColumn& c : index.Columns)
    columns.push_back({c.FieldName, c.Descending, c.CaseInsensitive, c.MaxIndexedSize});
  return columns;
}

// Each index converted here is looked up against fields_, so a column name outside a, b and c is
// refused.
class Definitions : public ::testing::Test {
 protected:
  Definitions() {
    for (const char* name : {"a", "b", "c"}) fields_.Add(name, ftString, 20);
  }

  // The engine index of one extended index over the fields a, b and c.
  void Convert(const TVTRAdvIndexDef& def) {
    // A fresh local list, so each Convert hands exactly one extended index to the engine
    // conversion.
    TVTRAdvIndexDefs items;
    items.AddIndexDef().Assign(def);
    AdvIndexDefsToEngineIndexDefs(items, indexes_, fields_);
  }
  // Returns a copy of the item appended to a throwaway list; the fourth argument is always false
  // here, unlike the copying test.
  static TVTRAdvIndexDef Def(std::string name, std::string fields, uint8_t options = 0, std::string desc = "",
                             std::string case_ins = "", std::string sizes = "") {
    TVTRAdvIndexDefs items;
    return items.AppendIndexDef(std::move(name), std::move(fields), options, false, std::move(desc),
                                std::move(case_ins), std::move(sizes));
  }

  TFieldDefs fields_{nullptr};
  TVTRIndexDefs indexes_;
};

TEST_F(Definitions, ExtendedIndexesBecomeEngineIndexesAndTheirConstraints) {
  struct Case {
    TVTRAdvIndexDef def;
    std::vector<Column> columns;
    std::string constraint;  // empty: none
  };
  // Both ';' and ',' separate fields, and spaces around names are dropped; an empty size entry
  // keeps the field size, so "10;;30" gives 10, 20, 30. "A" finds field a, and "B" and "a" set the
  // descending and case-insensitive flags. Constraint names join a prefix and the field names with
  // '$'. The options bits in the last case apply to its only column.
  const std::vector<Case> cases = {
      {Def("pk", "a;b", kIndexPrimaryBit), {{"a", false, false, 20}, {"b", false, false, 20}}, "C_PK$a$b"},
      {Def("pk", "a,b", kIndexPrimaryBit), {{"a", false, false, 20}, {"b", false, false, 20}}, "C_PK$a$b"},
      {Def("sizes", "a; b ;c", 0, "", "", "10;;30"),
       {{"a", false, false, 10}, {"b", false, false, 20}, {"c", false, false, 30}},
       ""},
      {Def("u", "A;b", kIndexUniqueBit, "B", "a"), {{"A", false, true, 20}, {"b", true, false, 20}}, "C_Unique$A$b"},
      {Def("all", "c", kIndexDescendingBit | kIndexCaseInsensitiveBit), {{"c", true, true, 20}}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.def.Fields);
    Convert(c.def);
    // A count of 1 on every pass shows each conversion replaces the contents of indexes_ instead
    // of adding to it.
    ASSERT_EQ(indexes_.GetCount(), 1);
    const TVTRIndexDef& index = indexes_.GetIndexDef(0);
    EXPECT_EQ(ColumnsOf(index), c.columns);
    TVTRConstraintDefs constraints;
    // Null for an index that is neither primary nor unique; otherwise the new constraint is also
    // added to constraints.
    const TVTRConstraintDefUnique* constraint = CreateConstraintFromIndexDef(index, constraints);
    EXPECT_EQ(constraint ? constraint->Name : "", c.constraint);
    EXPECT_EQ(constraints.GetCount(), constraint ? 1 : 0);
    if (constraint) {
      EXPECT_EQ(constraint->TargetName, c.def.Name);
    }

    // Round trip: engine back to extended, then converted again, must give the same columns.
    TVTRAdvIndexDefs back;
    EngineIndexDefsToAdvIndexDefs(indexes_, back);
    Convert(back.GetItem(0));
    EXPECT_EQ(ColumnsOf(indexes_.GetIndexDef(0)), c.columns) << "read back, the index is the same";
  }
}

TEST_F(Definitions, AnIndexThatCannotBeBuiltIsRefused) {
  struct Case {
    TVTRAdvIndexDef def;
    int32_t code;
    std::string message;
  };
  // An empty name, an empty field list and an unknown field each raise their own engine error.
  const std::vector<Case> cases = {
      {Def("", "a"), 20048, "Invalid index name ''"},
      {Def("i", ""), 20049, "Cannot find index field ''"},
      {Def("i", "a;x"), 20050, "Cannot find index field 'x'"},
  };
  for (const Case& c : cases) EXPECT_ENGINE_ERROR(Convert(c.def), c.code, c.message);
  // A size entry that is not a number is not reported as an engine error but as a conversion
  // exception.
  EXPECT_THROW(Convert(Def("i", "a", 0, "", "", "ten")), EConvertError);
}

TEST_F(Definitions, CopyingIndexesCanLeaveOutTheTemporaryOnes) {
  TVTRAdvIndexDefs source;
  source.AppendIndexDef("ByName", "a", 0, false, "", "", "");
  source.AppendIndexDef("my_Temporary_idx", "a", 0, false, "", "", "");
  source.AppendIndexDef("session", "b", 0, true, "", "", "");
  TVTRAdvIndexDefs copy;
  // With true, both "my_Temporary_idx" and the item appended with a true fourth argument are left
  // out; with false all three stay.
  copy.Assign(source, true);
  ASSERT_EQ(copy.GetCount(), 1);
  EXPECT_EQ(copy.GetItem(0).Name, "ByName");
  copy.Assign(source, false);
  EXPECT_EQ(copy.GetCount(), 3);
}

TEST_F(Definitions, IndexDefinitionsOfTheDatasetLayerKeepEveryOption) {
  TIndexDefs defs(nullptr);
  TIndexDef* def = defs.Add("ix", "a;b", {ixUnique, ixExpression});
  def->SetDescFields("b");
  TVTRAdvIndexDefs items;
  IndexDefsToAdvIndexDefs(defs, items);
  // The expression option has no named bit here, so its bit is built from its position in the
  // option set.
  EXPECT_EQ(items.GetItem(0).Options, kIndexUniqueBit | (1 << ixExpression));
  TIndexDefs back(nullptr);
  AdvIndexDefsToIndexDefs(items, back);
  ASSERT_EQ(back.Count(), 1);
  EXPECT_EQ(back[0]->Fields(), "a;b");
  EXPECT_EQ(back[0]->DescFields(), "b");
  EXPECT_EQ(back[0]->Options(), (TIndexOptions{ixUnique, ixExpression}));
}

// A table of ID (autoincrement), Name, Code (GUID) and Hidden, with NOT NULL
// on ID and Name and a CHECK on Hidden.
class StoredFields : public ::testing::Test {
 protected:
  // Object IDs run in order: ID 100, Name 101, Code 102, Hidden 103.
  StoredFields() {
    int32_t id = 100;
    for (auto [name, type, size] : {std::tuple{"ID", adtAutoIncInteger, 0}, std::tuple{"Name", adtString, 30},
                                    std::tuple{"Code", adtGuid, 38}, std::tuple{"Hidden", adtInteger, 0}}) {
      AddField(table_, name, type, size).ObjectID = id++;
    }
    visible_.Assign(table_);
    // visible_ is the table without Hidden, renumbered 0 to 2 so FieldNo matches each position.
    visible_.Delete(3);
    for (int32_t i = 0; i < visible_.GetCount(); ++i) visible_.GetFieldDef(i).FieldNo = i;
    for (int32_t id_of : {100, 101}) constraints_.AddNotNull().TargetID = id_of;
    TVTRConstraintDefCheck& check = constraints_.AddCheck();
    // The CHECK targets 103, the field left out of visible_.
    check.TargetID = 103;
    check.MinValue.SetAsInteger(1);
  }

  TVTRFieldDefs table_;
  TVTRFieldDefs visible_;
  TVTRConstraintDefs constraints_;
};

TEST_F(StoredFields, BecomeDatasetDefinitionsWhereNotNullSparesAutoincrementFields) {
  TFieldDefs defs(nullptr);
  EngineDefsToFieldDefs(visible_, constraints_, defs);
  ASSERT_EQ(defs.Count(), 3);
  EXPECT_EQ(defs[0]->DataType(), ftAutoInc);
  // ID carries a NOT NULL, yet the dataset definition is not Required because the field is
  // autoincrement.
  EXPECT_FALSE(defs[0]->Required());
  EXPECT_TRUE(defs[1]->Required());
  EXPECT_EQ(defs[1]->Size(), 30);
  EXPECT_EQ(defs[2]->DataType(), ftGuid);
  // The GUID's stored size of 38 becomes 0.
  EXPECT_EQ(defs[2]->Size(), 0);
}

TEST_F(StoredFields, BecomeExtendedDefinitionsWithTheirConstraints) {
  TVTRAdvFieldDefs items;
  EngineDefsToAdvFieldDefs(visible_, table_, constraints_, items);
  ASSERT_EQ(items.GetCount(), 3);
  // Unlike the dataset conversion, the extended definition keeps ID Required.
  EXPECT_TRUE(items.GetItem(0).Required);
  EXPECT_EQ(items.GetItem(0).ObjectID, 100);
  EXPECT_TRUE(items.GetItem(1).Required);
  EXPECT_FALSE(items.GetItem(2).Required);
  EXPECT_EQ(items.GetItem(2).Size, 0) << "GUID";
  for (int32_t i = 0; i < 3; ++i) EXPECT_TRUE(items.GetItem(i).MinValue.IsNull()) << "the CHECK is on a hidden field";

  // A NOT NULL whose target is in no field makes the whole conversion fail, naming the missing
  // object ID.
  constraints_.AddNotNull().TargetID = 999;
  EXPECT_ENGINE_ERROR(EngineDefsToAdvFieldDefs(visible_, table_, constraints_, items), 30032, "Field #999 not found");
}

// A list filled again takes the items it let go of, each as a new item.
TEST(ExtendedFields, AnItemAddedAfterAClearHasTheValuesOfANewItem) {
  TVTRAdvFieldDefs items;
  TVTRAdvFieldDef& used = items.AddFieldDef();
  used.Name = "Amount";
  used.ObjectID = 7;
  used.DataType = adtFloat;
  used.Required = true;
  used.Size = 4;
  used.DefaultValue.SetAsDouble(1);
  used.MinValue.SetAsDouble(0);
  used.MaxValue.SetAsDouble(1000);
  used.AutoincIncrement = 2;
  used.AutoincInitialValue = 3;
  used.AutoincMinValue = 4;
  used.AutoincMaxValue = 5;
  used.AutoincCycled = true;
  used.BlobCompressionAlgorithm = 1;
  used.BlobCompressionMode = 9;
  used.BlobBlockSize = 0;
  // Clear keeps the item object for reuse rather than freeing it.
  items.Clear();
  EXPECT_EQ(items.GetCount(), 0);

  const TVTRAdvFieldDef& item = items.AddFieldDef();
  EXPECT_EQ(&item, &used) << "the item the Clear let go of";
  // A default-constructed item gives the values every reset field must match.
  const TVTRAdvFieldDef fresh;
  EXPECT_EQ(item.Name, fresh.Name);
  EXPECT_EQ(item.ObjectID, fresh.ObjectID);
  EXPECT_EQ(item.DataType, fresh.DataType);
  EXPECT_EQ(item.Required, fresh.Required);
  EXPECT_EQ(item.Size, fresh.Size);
  for (const TVTRVariant* value : {&item.DefaultValue, &item.MinValue, &item.MaxValue}) {
    EXPECT_TRUE(value->IsNull());
    EXPECT_EQ(value->DataType(), fresh.DefaultValue.DataType());
  }
  EXPECT_EQ(item.AutoincIncrement, fresh.AutoincIncrement);
  EXPECT_EQ(item.AutoincInitialValue, fresh.AutoincInitialValue);
  EXPECT_EQ(item.AutoincMinValue, fresh.AutoincMinValue);
  EXPECT_EQ(item.AutoincMaxValue, fresh.AutoincMaxValue);
  EXPECT_EQ(item.AutoincCycled, fresh.AutoincCycled);
  EXPECT_EQ(item.BlobCompressionAlgorithm, fresh.BlobCompressionAlgorithm);
  EXPECT_EQ(item.BlobCompressionMode, fresh.BlobCompressionMode);
  EXPECT_EQ(item.BlobBlockSize, fresh.BlobBlockSize);
  // A second AddFieldDef after the reuse yields another object.
  EXPECT_NE(&items.AddFieldDef(), &used) << "no item is handed out twice";
}

TEST(ExtendedFields, BecomeEngineFieldsWithConstraintsUnlessTemporary) {
  TVTRAdvFieldDefs items;
  TVTRAdvFieldDef& id = items.AddFieldDef();
  id.Name = "ID";
  id.DataType = adtAutoIncInteger;
  id.Required = true;
  TVTRAdvFieldDef& amount = items.AddFieldDef();
  amount.Name = "Amount";
  amount.DataType = adtFloat;
  amount.MaxValue.SetAsDouble(1000);
  TVTRAdvFieldDef& note = items.AddFieldDef();
  note.Name = "Note";
  note.DataType = adtMemo;
  note.BlobBlockSize = 0;
  TVTRIndexDefs indexes;
  AddIndex(indexes, "pk", "ID").Primary = true;

  // The same items are converted twice; only the temporary flag differs.
  for (const bool temporary : {false, true}) {
    SCOPED_TRACE(temporary);
    TVTRFieldDefs fields;
    TVTRConstraintDefs constraints;
    AdvFieldDefsToEngineDefs(items, fields, indexes, constraints, temporary);
    ASSERT_EQ(fields.GetCount(), 3);
    // A block size of 0 becomes the default block size.
    EXPECT_EQ(fields.GetFieldDef(2).BlobBlockSize, kDefaultBlobBlockSize);
    std::vector<std::string> names;
    for (int32_t i = 0; i < constraints.GetCount(); ++i) {
      const TVTRConstraintDef& c = constraints.GetConstraintDef(i);
      names.push_back(std::to_string(c.ConstraintType) + ":" + c.TargetName);
    }
    const std::vector<std::string> expected =
        temporary ? std::vector<std::string>{"0:pk"} : std::vector<std::string>{"3:ID", "4:Amount", "0:pk"};
    EXPECT_EQ(names, expected);
  }
  EXPECT_ENGINE_ERROR(items.Delete("nope"), 30349, "Field 'nope' not found");
  // Delete and Find match names whatever their case, and deleting one item leaves the others at
  // the same addresses.
  items.Delete("amount");
  EXPECT_EQ(items.Find("AMOUNT"), nullptr);
  EXPECT_EQ(items.Find("note"), &note);
}

}  // namespace
