/*
 * Implements a test expression that parses simple filters and Locate conditions into a tree of
 * Node objects, evaluates that tree against a bound record, and offers its conjuncts to the
 * storage engine as index scan conditions. ParseFilter, BuildLocateCondition and
 * BuildFieldComparison each bind the cursor and set root_ to either one node or an And node whose
 * operands are the conjuncts. Every node is owned by nodes_, and the tree only points into it.
 * Evaluation reads record_, so AssignRecordBuffer must come first. CollectScanConditions and
 * CanUseIndex turn usable conjuncts into keys and record them as covered; RemoveScanConditionNode
 * later detaches covered nodes from the tree, and AppendConjunct adds a node back.
 */
#include "tests/engine/storage/base/FakeExpression.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRTypes.h"
#include "platform/rtl/TextCase.h"

namespace {

// Operator codes stored in Node::op; OperatorOf maps filter words onto them, and Evaluate and
// ComparisonOf read them back.
constexpr uint8_t kEqual = 1, kNotEqual = 2, kGreater = 3, kLess = 4, kGreaterOrEqual = 5, kLessOrEqual = 6;

// Matches the whole word exactly; any other word, such as "==" or "!=", throws
// std::invalid_argument.
uint8_t OperatorOf(const std::string& word) {
  static const std::pair<const char*, uint8_t> kWords[] = {{"=", kEqual},           {"<>", kNotEqual},
                                                           {">", kGreater},         {"<", kLess},
                                                           {">=", kGreaterOrEqual}, {"<=", kLessOrEqual}};
  for (const auto& [text, op] : kWords)
    if (word == text) return op;
  throw std::invalid_argument("unknown operator " + word);
}

// Index order of a comparison "field op constant" on a column of the direction.
TVTRScanComparison ComparisonOf(uint8_t op, bool descending) {
  // On a descending column a greater value lies earlier in index order, so ">" becomes scBefore
  // there. The default serves "<=", because CollectScanConditions reaches this only after CanUse,
  // which refuses "<>".
  switch (op) {
    case kEqual:
      return scEqual;
    case kGreater:
      return descending ? scBefore : scAfter;
    case kLess:
      return descending ? scAfter : scBefore;
    case kGreaterOrEqual:
      return descending ? scNotAfter : scNotBefore;
    default:
      return descending ? scNotBefore : scNotAfter;
  }
}

}  // namespace

// Each node has its own unique_ptr, so the returned raw pointer stays valid as nodes_ grows;
// detaching a node from the tree does not free it.
FakeExpression::Node* FakeExpression::NewNode(Node::Kind kind, std::string field) {
  nodes_.push_back(std::make_unique<Node>());
  nodes_.back()->kind = kind;
  nodes_.back()->field = std::move(field);
  return nodes_.back().get();
}

FakeExpression::Node* FakeExpression::NewComparison(std::string field, uint8_t op, const TVTRVariant& constant,
                                                    bool case_insensitive, bool partial) {
  Node* node = NewNode(Node::Kind::Comparison, std::move(field));
  node->op = op;
  node->constant = constant;
  node->case_insensitive = case_insensitive;
  node->partial = partial;
  return node;
}

// Example: "A = 1" leaves root_ at that comparison, while "A = 1 AND B = 2" gives a new And node
// with two operands.
void FakeExpression::SetConjuncts(const std::vector<Node*>& conjuncts) {
  if (conjuncts.size() == 1) {
    root_ = conjuncts.front();
  } else {
    root_ = NewNode(Node::Kind::And, "");
    root_->operands = conjuncts;
  }
}

// Splits on the exact text " AND ", case and single spaces included. For "A = 1 AND B = 2" the
// first find returns 5, giving "A = 1", and start moves to 10. When find returns npos, end - start
// wraps around and substr takes the rest of the text.
void FakeExpression::ParseFilter(TVTRCursor& cursor, std::string_view text, bool partial_compare,
                                 bool case_insensitive) {
  cursor_ = &cursor;
  // Raised here as engine error 30119; without this check a blank text would reach ParseConjunct
  // and fail there with std::invalid_argument.
  if (Trim(text).empty()) throw EVTRException(30119, "Blank SQL command");
  std::vector<Node*> conjuncts;
  for (size_t start = 0;;) {
    const size_t end = text.find(" AND ", start);
    conjuncts.push_back(ParseConjunct(text.substr(start, end - start), partial_compare, case_insensitive));
    if (end == std::string_view::npos) break;
    start = end + 5;
  }
  SetConjuncts(conjuncts);
}

FakeExpression::Node* FakeExpression::ParseConjunct(std::string_view text, bool partial_compare,
                                                    bool case_insensitive) {
  std::istringstream words{std::string(text)};
  std::vector<std::string> w;
  for (std::string word; words >> word;) w.push_back(word);
  // The IS [NOT] NULL forms are matched first because they have no constant.
  if (w.size() == 3 && w[1] == "IS" && w[2] == "NULL") return NewNode(Node::Kind::IsNull, w[0]);
  if (w.size() == 4 && w[1] == "IS" && w[2] == "NOT" && w[3] == "NULL")
    return NewNode(Node::Kind::IsNotNull, w[0]);
  // Any other form needs at least a field, an operator and a constant; "A =" or a lone field name
  // throws.
  if (w.size() < 3) throw std::invalid_argument("not a conjunct: " + std::string(text));
  // ParseIn receives the text from the first '(' onward, e.g. "(1, 5, 9)" for "A IN (1, 5, 9)".
  if (w[1] == "IN") return ParseIn(w[0], text.substr(text.find('(')));
  // The constant is the rest of the text: a quoted text may hold blanks.
  const std::string rest = Trim(text.substr(text.find(w[1]) + w[1].size()));
  TVTRVariant constant;
  bool partial = false;
  // Only a text in single quotes becomes a string. A trailing '*' marks a partial text only when
  // partial compare was asked for, and is then dropped: 'ab*' gives "ab" with partial set, while
  // without the flag it stays "ab*".
  if (rest.size() >= 2 && rest.front() == '\'' && rest.back() == '\'') {
    std::string value = rest.substr(1, rest.size() - 2);
    partial = partial_compare && !value.empty() && value.back() == '*';
    if (partial) value.pop_back();
    constant.SetAsString(value);
  } else if (rest.find('.') != std::string::npos) {
    constant.SetAsDouble(std::stod(rest));
  } else {
    constant.SetAsLargeInt(std::stoll(rest));
  }
  return NewComparison(w[0], OperatorOf(w[1]), constant, case_insensitive, partial);
}

// "(1, 2, 3)": integers, held as the field's type.
FakeExpression::Node* FakeExpression::ParseIn(std::string field, std::string_view list) {
  // For "(1, 5, 9)" the text between the parentheses is "1, 5, 9", and getline on ',' yields "1",
  // " 5" and " 9"; std::stoll skips the leading blanks. Each value is cast to the field's base
  // type, looked up through the cursor that ParseFilter bound before parsing, so Evaluate compares
  // values of one type.
  Node* node = NewNode(Node::Kind::In, std::move(field));
  const TVTRBaseDataType type =
      cursor_->TableFieldDefs.GetFieldDef(cursor_->TableFieldDefs.IndexOf(node->field)).BaseType;
  std::istringstream items{std::string(list.substr(1, list.find(')') - 1))};
  for (std::string item; std::getline(items, item, ',');) {
    node->values.emplace_back().SetAsLargeInt(std::stoll(item));
    node->values.back().CastTo(type);
  }
  return node;
}

void FakeExpression::BuildLocateCondition(TVTRCursor& cursor, std::string_view key_fields,
                                          const Variant& key_values, bool case_insensitive, bool partial_key) {
  cursor_ = &cursor;
  // Field names are separated by ';' and trimmed, so "ID; NAME" gives ID and NAME. Each name
  // becomes an "=" comparison carrying its value and both flags of the call.
  std::vector<std::string> names;
  for (size_t start = 0;;) {
    const size_t end = key_fields.find(';', start);
    names.emplace_back(Trim(key_fields.substr(start, end - start)));
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // A single non-array value stands for one key field; an array gives one value per field, in
  // order.
  const std::vector<Variant> values = key_values.IsArray() ? key_values.Elements() : std::vector{key_values};
  if (names.size() != values.size())
    throw EVTRException::CreateFmt(30112, "Count of FieldNames (%d) not equal counts of KeyValues (%d)",
                                   static_cast<int32_t>(names.size()), static_cast<int32_t>(values.size()));
  std::vector<Node*> conjuncts;
  for (size_t i = 0; i < names.size(); ++i) {
    TVTRVariant constant;
    constant.SetAsVariant(values[i]);
    conjuncts.push_back(NewComparison(names[i], kEqual, constant, case_insensitive, partial_key));
  }
  SetConjuncts(conjuncts);
}

void FakeExpression::BuildFieldComparison(TVTRCursor* cursor, std::string_view field_name,
                                          const TVTRVariant& value, uint8_t comparison_operator) {
  // Replaces the whole tree with one comparison that has neither text flag.
  cursor_ = cursor;
  root_ = NewComparison(std::string(field_name), comparison_operator, value, false, false);
}

bool FakeExpression::GetBooleanValue() {
  // root_ is null before any parse or build, and also after RemoveScanConditionNode detached the
  // root node itself.
  if (!root_) throw EVTRException(30110, "Value is Null");
  return Evaluate(*root_);
}

bool FakeExpression::Evaluate(const Node& node) const {
  // An And node holds when every operand holds, so an And node with no operands evaluates true.
  if (node.kind == Node::Kind::And)
    return std::ranges::all_of(node.operands, [this](const Node* operand) { return Evaluate(*operand); });
  const TVTRFieldDefs& fields = cursor_->TableFieldDefs;
  const int32_t field_no = fields.IndexOf(node.field);
  // Null bits are looked up by table field number. A null field decides IS NULL and IS NOT NULL,
  // and it makes comparisons and IN false, as a null constant does, so even "<>" is false against
  // NULL.
  const bool is_null = GetBufferBit(field_no, record_);
  if (node.kind == Node::Kind::IsNull) return is_null;
  if (node.kind == Node::Kind::IsNotNull) return !is_null;
  if (is_null || (node.kind == Node::Kind::Comparison && node.constant.IsNull())) return false;
  const TVTRFieldDef& field = fields.GetFieldDef(field_no);
  TVTRVariant value;
  // The field's bytes at its MemoryOffset are read as the field's base type, so record_ must be
  // laid out by this cursor's table fields.
  value.SetAsTyped(record_ + field.MemoryOffset, field.BaseType);
  if (node.kind == Node::Kind::In)
    return std::ranges::any_of(node.values, [&value](const TVTRVariant& each) { return value.Compare(each, {}) == crEqual; });
  // Example of the adjustment below: with the partial constant "ab" and the field "a", a result of
  // equal is turned into crLess, so "=" fails and "<" holds.
  TVTRCompareResult order =
      value.Compare(node.constant, {.case_insensitive = node.case_insensitive, .partial_key = node.partial});
  // A partial text matches the fields that begin with it, not the shorter ones.
  if (node.partial && order == crEqual && value.GetStringLength() < node.constant.GetStringLength())
    order = crLess;
  // ">=" holds whenever the field is not less; the default, "<=", holds whenever it is not
  // greater.
  switch (node.op) {
    case kEqual:
      return order == crEqual;
    case kNotEqual:
      return order != crEqual;
    case kGreater:
      return order == crGreater;
    case kLess:
      return order == crLess;
    case kGreaterOrEqual:
      return order != crLess;
    default:
      return order != crGreater;
  }
}

bool FakeExpression::IsEmpty() const {
  // An And root with no operands is what remains once RemoveScanConditionNode has detached every
  // conjunct.
  return !root_ || (root_->kind == Node::Kind::And && root_->operands.empty());
}

bool FakeExpression::ReadsOnlyTableFields(std::vector<int32_t>& field_nos) const {
  // Walks the tree with an explicit stack and appends each non-And node's table field number to
  // field_nos without clearing it first, so a field used twice appears twice.
  std::vector<const Node*> pending;
  if (root_) pending.push_back(root_);
  while (!pending.empty()) {
    const Node& node = *pending.back();
    pending.pop_back();
    if (node.kind != Node::Kind::And) field_nos.push_back(cursor_->TableFieldDefs.IndexOf(node.field));
    pending.insert(pending.end(), node.operands.begin(), node.operands.end());
  }
  return true;
}

std::vector<FakeExpression::Node*> FakeExpression::Conjuncts() const {
  if (!root_) return {};
  if (root_->kind == Node::Kind::And) return root_->operands;
  return {root_};
}

bool FakeExpression::CanUse(const Node& node, int32_t column, TVTRScanComparison kind, int32_t session_id,
                            const TVTRIndexDef& index) const {
  // The node's field must name the index column, compared by SameText. A column past the index's
  // last column is never usable.
  if (node.kind == Node::Kind::And || column >= index.GetColumnCount()) return false;
  if (!SameText(node.field, index.GetColumn(column).FieldName)) return false;
  // The session is checked only on column 0, where CollectScanConditions passes the real session
  // id.
  if (column == 0 && index.Temporary && index.OwnerSessionID != session_id) return false;
  switch (node.kind) {
    case Node::Kind::Comparison:
      // Only numeric constants serve, so text comparisons always stay in the filter, and "<>"
      // never serves. On column 0 any other operator can open a scan. A later column only extends
      // an equality with another "=": A = 1 then B = 2 is accepted, but A = 1 then B > 2 is not.
      return node.constant.IsNumeric() && node.op != kNotEqual && (column == 0 || (kind == scEqual && node.op == kEqual));
    case Node::Kind::IsNull:
      // IS NULL is an equality on the null key, so it can also follow an equality condition.
      return column == 0 || kind == scEqual;
    default:
      // IS NOT NULL and IN serve only as the first column.
      return column == 0;
  }
}

void FakeExpression::WriteKey(TVTRScanSearchCondition& condition, const Node& node) const {
  const int32_t field_no = cursor_->TableFieldDefs.IndexOf(node.field);
  uint8_t* key = condition.KeyBuffer();
  // For IS NULL and IS NOT NULL, only the null bit is set. IS NULL then scans equal to that null
  // key, and IS NOT NULL scans past it.
  if (node.kind != Node::Kind::Comparison) {
    SetBufferBit(true, field_no, key);
    return;
  }
  const TVTRFieldDef& field = cursor_->TableFieldDefs.GetFieldDef(field_no);
  // A copy is cast, so the node's constant keeps its own type for Evaluate.
  TVTRVariant value = node.constant;
  value.CastTo(field.BaseType);
  value.CopyToBuffer(key + field.MemoryOffset, field.MemoryDataSize);
  SetBufferBit(false, field_no, key);
}

void FakeExpression::CollectScanConditions(const TVTRIndexDefs& index_defs,
                                           TVTRScanSearchConditionArray& conditions, int32_t session_id) {
  // Every pair of a conjunct and an index whose first column it can serve yields its own
  // condition. A conjunct on a field that leads two indexes therefore gives two conditions, each
  // owning a key buffer from the cursor.
  for (Node* node : Conjuncts()) {
    for (int32_t i = 0; i < index_defs.GetCount(); ++i) {
      const TVTRIndexDef& index = index_defs.GetIndexDef(i);
      if (!CanUse(*node, 0, scNone, session_id, index)) continue;
      if (!cursor_) throw EVTRException(20054, "Pointer is nil");
      TVTRScanSearchCondition condition;
      condition.SetOwnedKey(VTRBufferPtr(cursor_->AllocRecordBuffer()), cursor_->RecordBufferSize);
      // Comparisons follow the operator and the column's direction. IS NULL is an equality and IN
      // matches any listed value. IS NOT NULL scans past the null key that WriteKey writes.
      condition.Comparison = node->kind == Node::Kind::Comparison
                                 ? ComparisonOf(node->op, index.GetColumn(0).Descending)
                             : node->kind == Node::Kind::IsNull ? scEqual
                             : node->kind == Node::Kind::In     ? scEqualAny
                             : index.GetColumn(0).Descending    ? scBefore
                                                                : scAfter;
      condition.IndexID = index.ObjectID;
      condition.FromExpression = true;
      if (node->kind == Node::Kind::In) {
        cursor_->InitRecord(condition.KeyBuffer(), false);  // as the SQL engine's key sets
        condition.KeyValues = std::make_shared<const std::vector<TVTRVariant>>(node->values);
        condition.KeyFieldNo = cursor_->TableFieldDefs.IndexOf(node->field);
      } else {
        WriteKey(condition, *node);
      }
      condition.KeyFieldCount = 1;
      // The recorded expression and node handle let RemoveScanConditionNode find this node again.
      condition.AddCovered(this, HandleOf(node));
      conditions.AddCondition(condition);
    }
  }
}

bool FakeExpression::CanUseIndex(TVTRScanSearchCondition& condition, const TVTRIndexDef& index_def) {
  // Extends the condition by the index column numbered KeyFieldCount, using the first conjunct
  // that CanUse accepts. It returns false when the index has no further column or no conjunct
  // fits. Because the session is checked only for column 0, the -1 passed here matters only for a
  // condition with no keyed column yet.
  if (condition.KeyFieldCount >= index_def.GetColumnCount()) return false;
  for (Node* node : Conjuncts()) {
    if (!CanUse(*node, condition.KeyFieldCount, condition.Comparison, -1, index_def)) continue;
    WriteKey(condition, *node);
    ++condition.KeyFieldCount;
    condition.AddCovered(this, HandleOf(node));
    return true;
  }
  return false;
}

void FakeExpression::RemoveScanConditionNode(const TVTRScanSearchConditionArray& conditions, int32_t first,
                                             int32_t second) {
  // Checks the conditions at first and second, skipping a negative position. It detaches each node
  // this expression covered there, provided PlanDetaches agrees. A node that is itself the root
  // leaves the expression empty; any other node is erased from the And root's operands, and a node
  // not found there throws 20059.
  for (const int32_t position : {first, second}) {
    if (position < 0) continue;
    const TVTRScanSearchCondition& condition = conditions.GetItem(position);
    for (size_t k = 0; k < condition.CoveredNodes.size(); ++k) {
      if (condition.CoveredExpressions[k] != this || !conditions.PlanDetaches(position, k, first, second)) continue;
      Node* node = NodeOf(condition.CoveredNodes[k]);
      if (node == root_) {
        root_ = nullptr;
        continue;
      }
      // The default iterator is never used, because with no root the next line throws.
      const auto found = root_ ? std::ranges::find(root_->operands, node) : std::vector<Node*>::iterator{};
      if (!root_ || found == root_->operands.end()) throw EVTRException(20059, "Invalid index No (IndexOf)");
      root_->operands.erase(found);
    }
  }
}

void FakeExpression::AppendConjunct(TVTRExprNode* handle) {
  // The handle must come from HandleOf on one of this expression's nodes. A conjunct added back to
  // an And root is evaluated again.
  Node* node = NodeOf(handle);
  if (!root_)
    root_ = node;
  else
    root_->operands.push_back(node);
}
