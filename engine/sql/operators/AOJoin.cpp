// Building a join: its columns and key pairs.
#include "engine/sql/operators/AOJoin.h"

#include "engine/access/Table.h"
#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/ExprNodeSubquery.h"
#include "engine/sql/operators/AOTableExpr.h"
#include "engine/sql/operators/ConvertedColumn.h"
#include "platform/rtl/TextCase.h"

namespace {

constexpr const char* kInvalidJoinField =
    "Invalid field for join operation. Table name = '%s', FieldName = '%s', i = %d, FieldExists = %d";
constexpr const char* kDifferentLengths = "Error - different lists length. L1 = %d, L2 = %d";

// Walks the whole operand tree and is true as soon as any node is a subquery.
bool HoldsSubquery(const TVTRExprNode& node) {
  if (dynamic_cast<const TVTRExprNodeSubquery*>(&node)) return true;
  for (int32_t i = 0; i < node.OperandCount(); ++i)
    if (HoldsSubquery(node.Operand(i))) return true;
  return false;
}

// A missing expression or a missing root holds no subquery.
bool HoldsSubquery(const TVTRSQLExpression* expression) {
  return expression && expression->Root() && HoldsSubquery(*expression->Root());
}

}  // namespace

// Left columns come before right ones, each in its child's order; key pairs are then found,
// checked and used to order both inputs, and names are made unique last, so a right column sharing
// a left name takes the suffix.
TVTRAOJoin::TVTRAOJoin(TVTRAOPtr left, std::unique_ptr<TVTRSQLExpression> on_condition,
                       const TVTRFields* right_fields, const TVTRFields* left_fields, bool natural,
                       TVTRJoinType join_type, TVTRAOPtr right)
    : TVTRAO(std::move(left), std::move(right), "", ""),
      IsCross(join_type == jtCross),
      IsOuter(join_type == jtLeft || join_type == jtRight || join_type == jtFull),
      IsInner(join_type == jtInner),
      JoinType(join_type),
      OnCondition(std::move(on_condition)) {
  IsMaterialized = false;
  const int32_t left_count = left_fields ? left_fields->Count() : 0;
  const int32_t right_count = right_fields ? right_fields->Count() : 0;
  // Natural and cross joins skip this check; otherwise two left entries against one right raise
  // 10330 with L1 = 2, L2 = 1.
  if (!IsCross && !natural && left_count != right_count)
    throw EVTRException::CreateFmt(10330, kDifferentLengths, left_count, right_count);
  AddColumnsOf(*Left);
  AddColumnsOf(*Right);
  if (natural) {
    PairNaturally();
  } else if (!IsCross && left_fields && right_fields) {
    FindKeys(*left_fields, *right_fields);
  }
  if (!IsCross) OrderKeyPairs();
  MakeFieldNames();
}

// Each join column reads the child's column at the same position and keeps its hidden state.
void TVTRAOJoin::AddColumnsOf(TVTRAO& child) {
  for (int32_t i = 0; i < child.ColumnCount(); ++i) {
    const TVTRFieldLink& source = child.Column(i);
    TVTRFieldLink& column = Columns.emplace_back();
    column.Name = source.Name;
    column.CopyShape(source);
    column.Hidden = source.Hidden;
    column.SourceNode = &child;
    column.SourceFieldNo = i;
  }
}

// Every left and right column of the same name, ignoring case, forms a pair, so a right name met
// twice on the left gives two pairs; both columns are shown here and in the children.
void TVTRAOJoin::PairNaturally() {
  for (int32_t r = 0; r < ColumnCount(); ++r) {
    if (Columns[r].SourceNode != Right.get()) continue;
    for (int32_t l = 0; l < ColumnCount(); ++l) {
      if (Columns[l].SourceNode != Left.get() || !SameText(Columns[l].Name, Columns[r].Name)) continue;
      LeftKeys.push_back(l);
      RightKeys.push_back(r);
      Columns[l].Hidden = Columns[r].Hidden = false;
      Left->FindFields(Columns[l].Name, "", false, nullptr, true);
      Right->FindFields(Columns[r].Name, "", false, nullptr, true);
    }
  }
}

// Each entry must resolve to exactly one join column, and the count found goes into the error.
// Either list may name either input: OrderKeyPairs turns each pair the right way round.
void TVTRAOJoin::FindKeys(const TVTRFields& left_fields, const TVTRFields& right_fields) {
  const auto find = [this](const TVTRFields& fields, std::vector<int32_t>& keys, int32_t code) {
    for (int32_t i = 0; i < fields.Count(); ++i) {
      const TVTRSelectListItem& entry = fields.Item(i);
      std::vector<int32_t> found;
      const int32_t n = FindFields(entry.FieldName, entry.TableName, false, &found, true);
      if (n != 1) throw EVTRException::CreateFmt(code, kInvalidJoinField, entry.TableName, entry.FieldName, i, n);
      keys.push_back(found.front());
    }
  };
  find(left_fields, LeftKeys, 10331);
  find(right_fields, RightKeys, 10332);
}

void TVTRAOJoin::OrderKeyPairs() {
  if (LeftKeys.size() != RightKeys.size())
    throw EVTRException::CreateFmt(10332, kDifferentLengths, static_cast<int32_t>(LeftKeys.size()),
                                   static_cast<int32_t>(RightKeys.size()));
  if (LeftKeys.empty()) throw EVTRException::CreateFmt(10333, "Empty field list, item count = %d", 0);
  std::string left_names, right_names;
  // For each pair the left key ends up reading the left input, converted where needed; each input
  // is then sorted on its key names in pair order, with no descending or case-free fields.
  for (size_t i = 0; i < LeftKeys.size(); ++i) {
    const TVTRFieldLink& first = Columns[LeftKeys[i]];
    const TVTRFieldLink& second = Columns[RightKeys[i]];
    // As in ON a.x = a.y, where both fields come from one input.
    if (first.SourceNode == second.SourceNode)
      throw EVTRException::CreateFmt(
          10334, "Both join fields are from the same table. Field1 = '%s', Field2 = '%s', No1 = %d, No2 = %d.",
          first.Name, second.Name, LeftKeys[i], RightKeys[i]);
    if (first.SourceNode == Right.get()) std::swap(LeftKeys[i], RightKeys[i]);
    ConvertKeyTypes(i);
    const auto append = [](std::string& names, const TVTRFieldLink& key) {
      if (!names.empty()) names += ';';
      names += key.SourceNode->Column(key.SourceFieldNo).Name;
    };
    append(left_names, Columns[LeftKeys[i]]);
    append(right_names, Columns[RightKeys[i]]);
  }
  Left->Sort(left_names, "", "");
  Right->Sort(right_names, "", "");
}

void TVTRAOJoin::ConvertKeyTypes(size_t pair) {
  // With no common type the pair stays unconverted; otherwise only a side whose base type differs
  // from the common one's is converted.
  const TVTRAdvancedDataType left_type = Columns[LeftKeys[pair]].DataType;
  const TVTRAdvancedDataType right_type = Columns[RightKeys[pair]].DataType;
  const TVTRAdvancedDataType common = CommonKeyType(left_type, right_type);
  if (common == adtUnknown) return;
  const TVTRBaseDataType common_base = AdvancedTypeToBaseType(common);
  if (AdvancedTypeToBaseType(left_type) != common_base)
    LeftKeys[pair] = AddConvertedKey(Left, LeftKeys[pair], common);
  if (AdvancedTypeToBaseType(right_type) != common_base)
    RightKeys[pair] = AddConvertedKey(Right, RightKeys[pair], common);
}

// Join columns that read the old child are redirected to the projection; the new join column is
// hidden, so the merge reads the converted key without showing it.
int32_t TVTRAOJoin::AddConvertedKey(TVTRAOPtr& input, int32_t key, TVTRAdvancedDataType type) {
  TVTRAO* child = input.get();
  const int32_t converted = AddConvertedColumn(input, Columns[key].SourceFieldNo, type);
  // The input is now the projection that converts the key.
  ReadThrough(static_cast<TVTRAOTableExpr&>(*input), child);
  TVTRFieldLink& link = Columns.emplace_back();
  link.Name = input->Column(converted).Name;
  link.CopyShape(input->Column(converted));
  link.Hidden = true;
  link.SourceNode = input.get();
  link.SourceFieldNo = converted;
  return ColumnCount() - 1;
}

// Order matters: a distinct join binds its filter before making its inputs distinct, and the
// look-up is chosen before any input is wrapped, all before the base Execute runs the children.
void TVTRAOJoin::Execute(bool is_root, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (OnCondition) OnCondition->AssignAO(this, outer_ao, outer_cursor);
  if (!IsMaterialized && Distinct) {
    if (Filter) Filter->AssignAO(this, outer_ao, outer_cursor);
    MakeInputsDistinct();
  }
  if (!IsMaterialized) ChooseLookUp();
  if (!IsMaterialized && !lookup_) {
    SortAfterFilter(Left);
    SortAfterFilter(Right);
  }
  TVTRAO::Execute(is_root, outer_ao, outer_cursor);
}

void TVTRAOJoin::SortAfterFilter(TVTRAOPtr& input) {
  // Only a filtered, sorted stored table that is not distinct is wrapped; the projection takes
  // over its sort order.
  if (!input->IsBaseTable || !input->Filter || !input->HasSortLists() || input->Distinct) return;
  TVTRAO* table = input.get();
  table->ReadsEveryRow = true;
  auto projection = std::make_unique<TVTRAOTableExpr>(std::move(input));
  projection->TakeOrderOfChild();
  ReadThrough(*projection, table);
  // Every column is kept: a condition of the join may read any of them.
  for (TVTRFieldLink& column : projection->Columns) column.Hidden = false;
  input = std::move(projection);
}

void TVTRAOJoin::ReadThrough(TVTRAOTableExpr& projection, const TVTRAO* child) {
  for (TVTRFieldLink& column : Columns) {
    if (column.SourceNode != child) continue;
    column.SourceNode = &projection;
    // ColumnReading maps the child's field number to the projection's column that passes it on.
    column.SourceFieldNo = projection.ColumnReading(column.SourceFieldNo);
  }
}

void TVTRAOJoin::PrepareInputs() {
  // Only inner and full joins not run by look-up may swap inputs; swapping a left or right join
  // would change which side it preserves.
  if (lookup_ || (JoinType != jtInner && JoinType != jtFull)) return;
  if (Left->Result().Handle()->HasFilter() || Right->Result().Handle()->HasFilter()) return;
  // With 1000 left and 10 right rows the inputs change places, and the key lists with them, so
  // LeftKeys still names the new left input's columns; equal counts leave both as they are.
  if (Right->GetResultRecordCount() >= Left->GetResultRecordCount()) return;
  std::swap(Left, Right);
  std::swap(LeftKeys, RightKeys);
}

void TVTRAOJoin::MakeInputsDistinct() {
  // Any subquery in the ON condition, the filter or a column leaves both inputs as they are.
  if (HoldsSubquery(OnCondition.get()) || HoldsSubquery(Filter.get())) return;
  for (const TVTRFieldLink& column : Columns)
    if (HoldsSubquery(column.Expression.get())) return;
  for (TVTRAO* child : {Left.get(), Right.get()}) {
    if (!child || child->IsBaseTable) continue;
    std::string names;
    for (const TVTRFieldLink& column : Columns) {
      if (column.Hidden || !LinksTo(column, child)) continue;
      if (!names.empty()) names += ';';
      names += child->Column(column.SourceFieldNo).Name;
    }
    // A child with none of its columns shown gets an empty list, which SetDistinct leaves not
    // distinct.
    child->SetDistinct(names);
  }
}

int64_t TVTRAOJoin::GetRecordCount() {
  if (IsMaterialized) return ResultTable->RecordCount();
  // Three left and four right rows give 12.
  if (IsCross) return Left->GetResultRecordCount() * Right->GetResultRecordCount();
  return 0;
}
