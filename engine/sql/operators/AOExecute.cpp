// Execution of a node: its children, materialisation into the result table,
// sorting and DISTINCT.
#include <algorithm>

#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/expression/FieldList.h"
#include "engine/sql/operators/AO.h"
#include "engine/sql/operators/ResultTableName.h"
#include "engine/sql/operators/ResultWriting.h"
#include "engine/sql/operators/SortSpec.h"
#include "platform/rtl/TextCase.h"

namespace {

// AUTOINC types store as the plain integer type of their width.
TVTRAdvancedDataType StoredType(TVTRAdvancedDataType type) {
  switch (type) {
    case adtAutoInc:
    case adtAutoIncInteger:
      return adtInteger;
    case adtAutoIncShortInt:
      return adtShortInt;
    case adtAutoIncSmallInt:
      return adtSmallInt;
    case adtAutoIncLargeInt:
      return adtLargeInt;
    case adtAutoIncByte:
      return adtByte;
    case adtAutoIncWord:
      return adtWord;
    case adtAutoIncCardinal:
      return adtCardinal;
    default:
      return type;
  }
}

// Whether the cursor's active index orders exactly so.
bool ActiveIndexHasOrder(const TVTRCursor& cursor, const TStringList& fields, const TStringList& orders,
                         const TStringList& cases) {
  if (cursor.IndexName.empty()) return false;
  const TVTRIndexDef* index = cursor.IndexDefs.GetIndexDefByName(cursor.IndexName);
  return index && IndexHasOrder(*index, fields, orders, cases, false);
}

// A stored unique index that gives the order when walked backwards; empty
// when there is none. Unique keys leave no ties whose order a backward walk
// would turn, and keys cut at the usual length order as a temporary
// index's would.
std::string ReversedUniqueIndex(const TVTRCursor& cursor, const TStringList& fields, const TStringList& orders,
                                const TStringList& cases) {
  for (int32_t i = 0; i < cursor.IndexDefs.GetCount(); ++i) {
    const TVTRIndexDef& index = cursor.IndexDefs.GetIndexDef(i);
    if (index.Temporary || !(index.Unique || index.Primary)) continue;
    if (std::ranges::any_of(index.Columns, [](const TVTRIndexColumn& column) {
          return column.MaxIndexedSize != kDefaultMaxIndexedSize;
        }))
      continue;
    if (IndexHasOrder(index, fields, orders, cases, true)) return index.Name;
  }
  return {};
}

}  // namespace

void TVTRAO::Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  IsRoot = is_root;
  // Executed again (a union executes its inputs twice): only a new sort order applies.
  if (IsMaterialized && !IsBaseTable) {
    if (HasSortLists()) ApplySort(true);
    return;
  }
  if (!IsBaseTable && Filter) Filter->AssignAO(this, outer_ao, outer_cursor);
  const bool orders_top_input = TopLimit > 0 && HasSortLists() && Left;
  // A stored table takes its order before its filter first runs, so that
  // the filter's first look-up already walks that order; a distinct one
  // takes it after its distinct order.
  const bool orders_stored_table = orders_top_input && Left->IsBaseTable && !Left->Distinct;
  if (orders_stored_table) OrderInputForTop();
  if (Left) Left->Execute(false, outer_ao, outer_cursor);
  if (Right) Right->Execute(false, outer_ao, outer_cursor);
  PrepareInputs();
  if (orders_top_input && !orders_stored_table) OrderInputForTop();
  MaterializeAndSort();
}

void TVTRAO::OrderInputForTop() {
  TVTRTable& input = Left->Result();
  const TVTRCursor& cursor = *input.Handle();
  std::string index_name;
  // A stored table walks a stored index that gives the order, forwards or
  // backwards, and stops after the rows kept; anything else is indexed.
  if (Left->IsBaseTable && !Left->Distinct && !StoredIndexGivesOrder(cursor, *SortFields, *SortOrders, *SortCases))
    index_name = ReversedUniqueIndex(cursor, *SortFields, *SortOrders, *SortCases);
  Left->ReadsBackwards = !index_name.empty();
  if (index_name.empty()) input.CreateTemporaryIndex(*SortFields, *SortOrders, *SortCases, index_name);
  input.SetIndexName(index_name);
}

void TVTRAO::MaterializeAndSort() {
  if (Left || Right) Materialize();
  if (HasSortLists()) ApplySort(true);
}

void TVTRAO::Materialize() {
  if (IsMaterialized) return;
  if (KeepsInputs) return MaterializeKeptRoot();
  if (CollectsPassedRows) return CollectPassedRows();
  const OutputNames output = DefineResultFields();
  CreateResultTable();
  const bool had_top_limit = TopLimit >= 0;
  FillResultTable();
  FinishResultTable(output, had_top_limit);
}

void TVTRAO::MaterializeKeptRoot() {
  // A kept tree runs again only with the same text, context and table shape
  // (the rest frees it), so its columns, and what its first run made of
  // them, stay as they were.
  if (kept_output_) {
    CreateResultTable();
  } else {
    OutputNames output = DefineResultFields();
    CreateResultTable();
    const bool shows_projection = ShowsProjection(output);
    kept_output_ = KeptOutput{std::move(output), shows_projection};
  }
  FillResultTable();
  if (kept_output_->shows_projection) ShowProjection(kept_output_->output);
}

void TVTRAO::CollectPassedRows() {
  TVTRTable& table = Left->Result();
  PassedRows.clear();
  for (FirstResult(); !EofResult(); NextResult())
    if (!Filter || !Filter->Root() || Filter->GetBooleanValue()) PassedRows.push_back(table.GetBookmark());
}

TVTRAO::OutputNames TVTRAO::DefineResultFields() {
  TVTRTable& table = *ResultTable;
  table.FieldDefs().Clear();
  table.AdvFieldDefs().Clear();
  OutputNames output;
  output.names.SetCapacity(ColumnCount());
  output.display_names.SetCapacity(ColumnCount());
  table.AdvFieldDefs().Reserve(ColumnCount());
  if (!SelectedColumns.empty()) {
    if (!IsRoot || !IntoImmediate) {
      IntoTableName.clear();
      IntoDatabaseName.clear();
    }
    for (const int32_t column_no : SelectedColumns) {
      const TVTRFieldLink& column = Columns[column_no];
      if (column.Hidden)
        throw EVTRException::CreateFmt(
            10312,
            "Cannot access hidden field: table name = %s, field name = %s, display name = %s, FieldNo = %d",
            TableName, column.Name, column.DisplayName, column_no);
      if (column.DisplayName.empty()) continue;
      output.names.Add(column.Name);
      output.display_names.Add(column.DisplayName);
    }
  } else {
    for (const TVTRFieldLink& column : Columns) {
      if (column.Hidden) continue;
      output.names.Add(column.Name);
      output.display_names.Add("");
    }
  }
  for (const TVTRFieldLink& column : Columns) {
    if (column.Hidden) continue;
    TVTRAdvFieldDef& field = table.AdvFieldDefs().AddFieldDef();
    field.Name = column.Name;
    field.DataType = StoredType(column.DataType);
    // A text sized 0 (an empty text constant) has only empty values: a byte holds them.
    field.Size = column.Size == 0 && IsStringOrBytesAdvancedType(field.DataType) ? 1 : column.Size;
    field.BlobCompressionAlgorithm = column.BlobCompressionAlgorithm;
    field.BlobCompressionMode = column.BlobCompressionMode;
    field.BlobBlockSize = column.BlobBlockSize;
  }
  // Rows whose columns nothing reads (a join that COUNT(*) counts) are
  // still rows: a table needs a field to hold them, which stays NULL.
  if (table.AdvFieldDefs().GetCount() == 0) {
    TVTRAdvFieldDef& row = table.AdvFieldDefs().AddFieldDef();
    row.Name = "Row";
    row.DataType = adtLogical;
  }
  return output;
}

void TVTRAO::CreateResultTable() {
  TVTRTable& table = *ResultTable;
  table.IndexDefs().Clear();
  table.AdvIndexDefs().Clear();
  std::string active_index;
  if (TopLimit >= 0 && HasSortLists()) {
    const TVTRSortSpec spec = ListsToSortSpec(*SortFields, *SortOrders, *SortCases);
    active_index = NewResultIndexName();
    table.AdvIndexDefs().AppendIndexDef(active_index, spec.Fields, 0, false, spec.DescFields,
                                        spec.NoCaseFields, "");
  }
  table.SetSessionName(SessionName);
  if (!IntoTableName.empty()) {
    table.SetDatabaseName(IntoDatabaseName);
    table.SetTableName(IntoTableName);
    table.SetInMemory(IntoInMemory);
  } else {
    table.SetInMemory(false);
    table.SetTemporary(true);
    table.DisableTempFiles = DisableTempFiles;
    NameResultTable(table);
  }
  if (Distinct) {
    table.AdvIndexDefs().AppendIndexDef(NewResultIndexName(), DistinctFieldList, kIndexUniqueBit, false, "", "", "");
  }
  if (ResultWrittenApart()) {
    // From here the table belongs to the cursor, whoever ends up freeing it.
    result_dropped_with_cursor_ = true;
    result_cursor_apart_ = table.CreateTableApart();
    return;
  }
  table.CreateTable();
  table.SetIndexName(active_index);
  table.Open();
}

bool TVTRAO::ResultWrittenApart() const {
  return HandsResultOver && IsRoot && !HasSortLists() && !Distinct;
}

void TVTRAO::FillResultTable() {
  TVTRCursor& cursor = ResultCursor();
  // One record, one key and one value per column serve every row.
  std::vector<int32_t> visible;
  visible.reserve(Columns.size());
  for (int32_t i = 0; i < ColumnCount(); ++i)
    if (!Columns[i].Hidden) visible.push_back(i);
  std::vector<TVTRVariant> values(visible.size());
  std::vector<TVTRFieldCopy> copies(visible.size());
  TVTRRowCopy row_copy(*this, visible, cursor);
  TVTRDistinctNeighbours neighbours(*this);
  const TVTRRecordBuffer record(cursor);
  int64_t row_no = 0, written = 0;
  for (FirstResult(); !EofResult(); NextResult()) {
    ++row_no;
    if (TopLimit >= 0 && written >= TopLimit) break;
    if (TopFirstRow >= 0 && row_no < TopFirstRow) continue;
    if (Filter && Filter->Root() && !Filter->GetBooleanValue()) continue;
    if (Distinct && neighbours.Repeats()) continue;
    cursor.CurrentRecord = record.get();
    cursor.InitRecord(record.get(), true);
    for (const int32_t field_no : row_copy.Copy(cursor)) {
      const auto k = static_cast<size_t>(field_no);
      TFieldSource source;
      if (GetColumnSource(visible[k], source) && copies[k].Copy(cursor, source, field_no)) continue;
      GetColumnValue(values[k], visible[k], true);
      WriteField(cursor, values[k], field_no);
    }
    // A DISTINCT row equal to an earlier one is refused by the distinct index.
    if (Distinct && !cursor.ValidateConstraints(true)) continue;
    PostNewRecord(cursor);
    ++written;
  }
  cursor.CurrentRecord = nullptr;
  TopLimit = -1;
}

void TVTRAO::FinishResultTable(const OutputNames& output, bool had_top_limit) {
  TVTRTable& table = *ResultTable;
  // Columns now read the result table's fields, which hold the visible columns in order.
  std::vector<int32_t> field_of(Columns.size(), -1);
  int32_t field_no = 0;
  for (size_t i = 0; i < Columns.size(); ++i)
    if (!Columns[i].Hidden) field_of[i] = field_no++;
  for (size_t i = 0; i < Columns.size(); ++i) {
    TVTRFieldLink& column = Columns[i];
    column.Expression.reset();
    column.IsAggregated = false;
    column.SourceNode = nullptr;
    column.SourceDataSet = field_of[i] >= 0 ? &table : nullptr;
    column.SourceFieldNo = field_of[i];
  }
  IsMaterialized = true;
  // The inputs go before the sort index is built, so that it reuses their memory.
  ReleaseInputs();
  Left.reset();
  Right.reset();
  if (HasSortLists() && !had_top_limit && !Distinct) {
    for (int i = 0; i < SortFields->Count(); ++i) {
      const int position = output.display_names.IndexOf((*SortFields)[i]);
      if (position >= 0) SortFields->Put(i, output.names[position]);
    }
    const TVTRSortSpec spec = ListsToSortSpec(*SortFields, *SortOrders, *SortCases);
    const std::string index_name = NewResultIndexName();
    table.AddIndex(index_name, spec.Fields, TIndexOptions{}, spec.DescFields, spec.NoCaseFields);
    table.SetIndexName(index_name);
  }
  ShowOutputNames(output);
  // A result written apart is read from its first row by whoever takes its cursor.
  if (!result_cursor_apart_) table.First();
}

void TVTRAO::ShowOutputNames(const OutputNames& output) {
  if (ShowsProjection(output)) ShowProjection(output);
}

bool TVTRAO::ShowsProjection(const OutputNames& output) const {
  const TVTRFieldDefs& fields = ResultCursor().TableFieldDefs;
  bool renamed = output.names.Count() != static_cast<int>(fields.GetCount());
  // Fields shown in another order than the table's need the projection too.
  for (int i = 0; i < output.names.Count() && !renamed; ++i)
    renamed = (!output.display_names[i].empty() && output.display_names[i] != output.names[i]) ||
              !SameText(fields.GetFieldDef(i).Name, output.names[i]);
  return renamed && output.names.Count() != 0;
}

void TVTRAO::ShowProjection(const OutputNames& output) {
  if (!result_cursor_apart_) return ResultTable->SetProjection(output.names, output.display_names);
  // As the component's projection does, without opening the component again.
  TVTRCursor& cursor = *result_cursor_apart_;
  cursor.SetProjection(output.names, output.display_names);
  cursor.ProjectionSet = true;
  cursor.InitFieldDefs();
  cursor.Bof = true;
}

void TVTRAO::ApplySort(bool free_lists) {
  if (!ResultTable) throw EVTRException(10308, "Nil pointer occured");
  if (HasSortLists() && ResultTable->Active() &&
      !ActiveIndexHasOrder(*ResultTable->Handle(), *SortFields, *SortOrders, *SortCases)) {
    std::string index_name;
    ResultTable->CreateTemporaryIndex(*SortFields, *SortOrders, *SortCases, index_name);
    ResultTable->SetIndexName(index_name);
  }
  if (free_lists) ClearSortLists();
}

void TVTRAO::ApplyDistinctOrder() {
  TStringList fields, orders, cases;
  if (HasSortLists()) {
    fields.AddStrings(*SortFields);
    orders.AddStrings(*SortOrders);
    cases.AddStrings(*SortCases);
  }
  TStringList distinct;
  SplitFieldList(distinct, DistinctFieldList);
  for (int i = 0; i < distinct.Count(); ++i) {
    if (fields.IndexOf(distinct[i]) >= 0) continue;
    fields.Add(distinct[i]);
    orders.Add("ASC");
    cases.Add("CASE");
  }
  ResultTable->ActivateTemporaryIndex(fields, orders, cases);
}

void TVTRAO::ClearSortLists() {
  SortFields.reset();
  SortOrders.reset();
  SortCases.reset();
}

void TVTRAO::Sort(std::string_view fields, std::string_view desc_fields, std::string_view no_case_fields) {
  ClearSortLists();
  SortFields = std::make_unique<TStringList>();
  SortOrders = std::make_unique<TStringList>();
  SortCases = std::make_unique<TStringList>();
  SortSpecToLists(fields, desc_fields, no_case_fields, *SortFields, *SortOrders, *SortCases);
  if (Distinct) SetDistinct(std::string(DistinctFieldList));
}

void TVTRAO::SetDistinct(std::string_view field_list) {
  TStringList names;
  SplitFieldList(names, field_list);
  Distinct = names.Count() > 0;
  if (!Distinct) return;
  DistinctFieldList = field_list;
  DistinctFieldCount = names.Count();
  DistinctColumns.clear();
  for (int i = 0; i < names.Count(); ++i) {
    const auto found = std::ranges::find_if(Columns, [&](const TVTRFieldLink& c) { return SameText(c.Name, names[i]); });
    DistinctColumns.push_back(found == Columns.end() ? -1 : static_cast<int32_t>(found - Columns.begin()));
  }
}
