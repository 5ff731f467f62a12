// A result table dropped by the cursor that created it leaves its emptied
// structure to "TEMP" for the next result table of the same definitions,
// and only for that one.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/access/VTRLocalEngine.h"
#include "engine/storage/VTRTempEngine.h"
#include "engine/storage/database/DatabaseDataList.h"
#include "engine/storage/fields/FieldManager.h"
#include "engine/storage/temp/TemporaryMemoryBudget.h"
#include "platform/rtl/ScopeExit.h"
#include "tests/engine/access/TemporaryDatabaseTest.h"
#include "tests/support/TableDefinitions.h"

namespace {

// The fields of the results below: an integer, a text of 20 and a float.
void DonationFields(TVTRFieldDefs& fields) {
  AddField(fields, "ID", adtInteger);
  AddField(fields, "Donor", adtString, 20);
  AddField(fields, "Amount", adtFloat);
}

// A result table as the SQL engine makes one: created and opened by its
// cursor, dropped when the cursor lets go of it.
class Result {
 public:
  Result(TVTRLocalSession& session, const std::string& name, TVTRFieldDefs& fields,
         TVTRIndexDefs indexes = TVTRIndexDefs()) {
    cursor_.Session = &session;
    cursor_.TableName = name;
    cursor_.Temporary = true;
    cursor_.DropsTableWhenClosed = true;
    TVTRConstraintDefs constraints;
    cursor_.CreateOpenTable(fields, indexes, constraints);
    record_.assign(static_cast<size_t>(cursor_.RecordBufferSize), 0);
    cursor_.CurrentRecord = record_.data();
  }

  TVTRLocalCursor& Cursor() { return cursor_; }
  TVTRTemporaryTableData& Table() { return static_cast<TVTRTemporaryTableData&>(*cursor_.TableData); }

  void Insert(const std::vector<std::string>& values) {
    cursor_.InitRecord(record_.data(), true);
    for (size_t i = 0; i < values.size(); ++i) {
      TVTRVariant value;
      value.SetAsString(values[i]);
      cursor_.SetFieldValue(value, static_cast<int32_t>(i), true, nullptr);
    }
    cursor_.Post(true);
  }

  // Every record, its values as texts joined by "|".
  std::vector<std::string> Rows() {
    std::vector<std::string> rows;
    cursor_.First();
    while (cursor_.GetRecord(fmNext) == grOK) {
      std::string row;
      for (int32_t i = 0; i < cursor_.FieldDefs.GetCount(); ++i) {
        TVTRVariant value;
        cursor_.GetFieldValue(value, i, true);
        row += (i ? "|" : "") + value.GetAsString();
      }
      rows.push_back(row);
    }
    return rows;
  }

 private:
  TVTRLocalCursor cursor_;
  std::vector<uint8_t> record_;
};

class KeptResultStructure : public TemporaryDatabaseTest {
 protected:
  std::vector<std::string> TableNames() {
    TStringList names;
    temporary_->GetTableNames(names);
    std::vector<std::string> list;
    for (int32_t i = 0; i < names.Count(); ++i) list.push_back(names[i]);
    return list;
  }

  // Creates a donation result, writes a row into it and drops it; the
  // structure it leaves is returned.
  const TVTRTableData* DropDonationResult() {
    TVTRFieldDefs fields;
    DonationFields(fields);
    Result dropped(session_, "Dropped", fields);
    dropped.Insert({"1", "Anan", "2.5"});
    return dropped.Cursor().TableData;
  }

  const TVTRTableData* Kept() const {
    return static_cast<const TVTRTemporaryDatabaseData*>(temporary_)->KeptTable();
  }
};

TEST_F(KeptResultStructure, TheNextResultOfTheSameDefinitionsTakesItEmptiedUnderItsOwnName) {
  const TVTRTableData* kept = DropDonationResult();
  EXPECT_TRUE(TableNames().empty());
  TVTRFieldDefs fields;
  DonationFields(fields);
  Result next(session_, "Next", fields);
  ASSERT_EQ(next.Cursor().TableData, kept);
  EXPECT_EQ(TableNames(), std::vector<std::string>{"Next"});
  EXPECT_EQ(next.Cursor().GetRecordCount(), 0);
  EXPECT_TRUE(next.Rows().empty());
  next.Insert({"7", "Somchai", "10.25"});
  EXPECT_EQ(next.Rows(), std::vector<std::string>{"7|Somchai|10.25"});
  // The cursor's definitions are the table's own, as a reading gives them.
  const TVTRFieldDefs& table_fields = next.Table().FieldManager->FieldDefs;
  for (int32_t i = 0; i < table_fields.GetCount(); ++i)
    EXPECT_EQ(next.Cursor().TableFieldDefs.GetFieldDef(i).ObjectID, table_fields.GetFieldDef(i).ObjectID)
        << i;
}

TEST_F(KeptResultStructure, ResultsOfOtherDefinitionsAreCreatedAnew) {
  // Each changes one thing of the donation fields.
  struct Case {
    const char* change;
    std::function<void(TVTRFieldDefs&)> apply;
  };
  const std::vector<Case> cases = {
      {"a field's type", [](TVTRFieldDefs& f) { f.GetFieldDef(2).SetDataType(adtInteger, 0); }},
      {"a field's type of the same storage",
       [](TVTRFieldDefs& f) { f.GetFieldDef(0).SetDataType(adtAutoInc, 0); }},
      {"a field's size", [](TVTRFieldDefs& f) { f.GetFieldDef(1).SetDataType(adtString, 30); }},
      {"a field's name in other letters", [](TVTRFieldDefs& f) { f.GetFieldDef(1).Name = "donor"; }},
      {"a field more", [](TVTRFieldDefs& f) { AddField(f, "Note", adtString, 5); }},
      {"a field less", [](TVTRFieldDefs& f) { f.Delete(2); }},
      {"a default value", [](TVTRFieldDefs& f) { f.GetFieldDef(1).DefaultValue.SetAsString("x"); }},
  };
  for (const Case& item : cases) {
    SCOPED_TRACE(item.change);
    const TVTRTableData* kept = DropDonationResult();
    TVTRFieldDefs fields;
    DonationFields(fields);
    item.apply(fields);
    TVTRFieldDefs requested;
    requested.Assign(fields);
    Result other(session_, "Other", fields);
    EXPECT_NE(other.Cursor().TableData, kept);
    const TVTRFieldDefs& made = other.Table().FieldManager->FieldDefs;
    ASSERT_EQ(made.GetCount(), requested.GetCount());
    for (int32_t i = 0; i < made.GetCount(); ++i) {
      EXPECT_EQ(made.GetFieldDef(i).Name, requested.GetFieldDef(i).Name);
      EXPECT_EQ(made.GetFieldDef(i).DataType, requested.GetFieldDef(i).DataType);
      EXPECT_EQ(made.GetFieldDef(i).Size, requested.GetFieldDef(i).Size);
      EXPECT_EQ(made.GetFieldDef(i).DefaultValue.IsNull(), requested.GetFieldDef(i).DefaultValue.IsNull());
    }
    EXPECT_TRUE(other.Rows().empty());
  }
}

// A structure given back may be made again at the same address, so only a
// structure still kept is known by its address.
TEST_F(KeptResultStructure, OnlyTheLastDroppedStructureIsKept) {
  DropDonationResult();
  const TVTRTableData* text_result = nullptr;
  {
    TVTRFieldDefs fields;
    AddField(fields, "Name", adtString, 10);
    Result another(session_, "Another", fields);
    text_result = another.Cursor().TableData;
  }
  EXPECT_EQ(Kept(), text_result) << "the text result took the place of the donation result";
  TVTRFieldDefs fields;
  DonationFields(fields);
  Result next(session_, "Next", fields);
  EXPECT_NE(next.Cursor().TableData, text_result);
  EXPECT_EQ(Kept(), text_result) << "the donation result was made anew";
}

TEST_F(KeptResultStructure, ATableThatHadAnIndexOrWasCreatedUnderAnotherBudgetOrMemoryModeIsNotTaken) {
  {
    TVTRFieldDefs fields;
    DonationFields(fields);
    Result indexed(session_, "Indexed", fields);
    indexed.Insert({"1", "Anan", "2.5"});
    TStringList names, directions, cases;
    names.Add("Donor");
    directions.Add("ASC");
    cases.Add("CASE");
    std::string index_name;
    indexed.Cursor().CreateTemporaryIndex(names, directions, cases, index_name);
    indexed.Cursor().DeleteIndex(index_name);
    EXPECT_EQ(indexed.Cursor().GetIndexDefs().GetCount(), 0);
  }
  EXPECT_EQ(Kept(), nullptr) << "the index's pages are not kept";
  {
    const TVTRTableData* kept = DropDonationResult();
    SetTemporaryMemoryBudget(4096);
    const ScopeExit measured([]() noexcept { SetTemporaryMemoryBudget(0); });
    TVTRFieldDefs fields;
    DonationFields(fields);
    Result next(session_, "Next", fields);
    EXPECT_NE(next.Cursor().TableData, kept);
    EXPECT_EQ(next.Table().TemporaryRecords().MemoryRecordLimit(), 4096 / next.Table().GetRecordBufferSize());
  }
  {
    const TVTRTableData* kept = DropDonationResult();
    TVTRFieldDefs fields;
    DonationFields(fields);
    TVTRLocalCursor in_memory;
    in_memory.Session = &session_;
    in_memory.TableName = "InMemory";
    in_memory.Temporary = true;
    in_memory.KeepTempInMemory = true;
    in_memory.DropsTableWhenClosed = true;
    TVTRIndexDefs indexes;
    TVTRConstraintDefs constraints;
    in_memory.CreateOpenTable(fields, indexes, constraints);
    EXPECT_NE(in_memory.TableData, kept);
    EXPECT_TRUE(in_memory.TableData->KeepInMemory);
  }
}

// The kept structure belongs to its "TEMP" database object: it goes with it
// (a structure outliving it would refer to the freed database, which the
// address sanitizer stops).
TEST_F(KeptResultStructure, AStructureGoesWithItsTemporaryDatabase) {
  DropDonationResult();
  session_.SetConnected(false);
  DatabaseDataList().Free(temporary_);
  temporary_ = DatabaseDataList().Add(std::make_unique<TVTRTemporaryDatabaseData>());
  session_.SetConnected(true);
  TVTRFieldDefs fields;
  DonationFields(fields);
  Result next(session_, "Next", fields);
  EXPECT_EQ(&next.Cursor().TableData->Database, temporary_);
  next.Insert({"3", "Malee", "1.5"});
  EXPECT_EQ(next.Rows(), std::vector<std::string>{"3|Malee|1.5"});
  EXPECT_EQ(TableNames(), std::vector<std::string>{"Next"});
}

}  // namespace
