// Parsing, binding and evaluation of an expression.
#include "engine/sql/expression/SQLExpression.h"

#include <typeinfo>

#include "engine/foundation/VTRExcept.h"
#include "engine/sql/nodes/ExprNodeArithmetic.h"
#include "engine/sql/nodes/ExprNodeBoolean.h"
#include "engine/sql/nodes/ExprNodeCase.h"
#include "engine/sql/nodes/ExprNodeCast.h"
#include "engine/sql/nodes/ExprNodeComparison.h"
#include "engine/sql/nodes/ExprNodeDateFunction.h"
#include "engine/sql/nodes/ExprNodeField.h"
#include "engine/sql/nodes/ExprNodeParameter.h"
#include "engine/sql/nodes/ExprNodeStringFunction.h"
#include "engine/sql/parser/ExpressionParser.h"

namespace {

// Nodes whose value depends on nothing but their operands' values.
bool ComputesFromOperands(const TVTRExprNode& node) {
  // The check compares exact types, so a subclass of a listed node type does not count.
  const std::type_info& type = typeid(node);
  return type == typeid(TVTRExprNodeConst) || type == typeid(TVTRExprNodeParameter) ||
         type == typeid(TVTRExprNodeComparison) || type == typeid(TVTRExprNodeBoolean) ||
         type == typeid(TVTRExprNodeArithmetic) || type == typeid(TVTRExprNodeStringFunction) ||
         type == typeid(TVTRExprNodeCast) || type == typeid(TVTRExprNodeCase) ||
         type == typeid(TVTRExprNodeDateFunction);
}

// Field numbers are collected in tree order. An unbound, outer or BLOB field gives false, and
// field_nos may already hold some numbers when the result is false.
bool ReadsOnlyTableFieldsOf(TVTRExprNode& node, std::vector<int32_t>& field_nos) {
  if (const TVTRExprNodeField* field = AsField(node)) {
    if (field->BoundCursor() == nullptr || field->IsOuter() || IsBlobBaseType(field->BaseType())) return false;
    field_nos.push_back(field->TableFieldNo());
    return true;
  }
  // Any node type outside the list makes the whole expression fail the test.
  if (!ComputesFromOperands(node)) return false;
  for (int32_t i = 0; i < node.OperandCount(); ++i)
    if (!ReadsOnlyTableFieldsOf(node.Operand(i), field_nos)) return false;
  return true;
}

}  // namespace

TVTRSQLExpression::TVTRSQLExpression(TVTRExprNodePtr root) : root_(std::move(root)) {}

TVTRSQLExpression::~TVTRSQLExpression() = default;

void TVTRSQLExpression::Restart(TVTRCursor* cursor, const TVTRExpressionOptions& options) {
  // Dropping the root and setting the cursor and options here means a new parse never sees the
  // last parse's tree.
  root_.reset();
  cursor_ = cursor;
  options_ = options;
}

void TVTRSQLExpression::ParseFilter(TVTRCursor& cursor, std::string_view text, bool partial_compare,
                                    bool case_insensitive) {
  Restart(&cursor, {.case_insensitive = case_insensitive, .partial_compare = partial_compare});
  TVTRLexer lexer(text, nullptr);
  // Text with no command raises 30119.
  if (!lexer.NextCommand()) throw EVTRException(30119, "Blank SQL command");
  // The lexer goes with this call; nothing may keep reading it.
  struct LexerScope {
    TVTRLexer*& lexer;
    ~LexerScope() { lexer = nullptr; }
  } scope{lexer_};
  ParseSearchCondition(nullptr, lexer);
  // A filter is one condition: a token after it, in its command or in a
  // command after a ";", is a mistake in the text.
  if (token_.kind != tktNone || lexer.NextCommand()) {
    lexer.GetCurrentToken(token_);
    throw EVTRException::CreateFmt(20260, "End of SQL command expected, but '%s' found at line %d, column %d",
                                   token_.text, token_.line, token_.column);
  }
}

void TVTRSQLExpression::ReadCurrentToken(const TVTRQueryContext* query, TVTRLexer& lexer, int32_t missing_code) {
  query_ = query;
  lexer_ = &lexer;
  if (lexer.GetCurrentToken(token_)) return;
  // The command ends where the expression should start: the place given is
  // that of the last token read.
  const int32_t end = lexer.GetCurrentTokenNo();
  // To give a place for the error, the lexer steps back to the last token read and then restores
  // its position.
  lexer.GotoToken(end - 1, token_);
  lexer.SetCurrentTokenNo(end);
  throw EVTRException::CreateFmt(missing_code, "Unexpected end of SQL command found at line %d, column %d",
                                 token_.line, token_.column);
}

void TVTRSQLExpression::ParseSearchCondition(const TVTRQueryContext* query, TVTRLexer& lexer) {
  root_.reset();
  ReadCurrentToken(query, lexer, 30118);
  root_ = TVTRExpressionParser(lexer, token_, cursor_, options_, query_).ParseCondition();
  // Nested ANDs are flattened so that the conjuncts sit directly under the root for pushing down
  // and index use.
  FlattenConjunction();
  // Preparing needs bound fields, so it happens only when a cursor is set.
  if (cursor_) root_->Prepare();
}

void TVTRSQLExpression::ParseValueExpression(const TVTRQueryContext* query, TVTRLexer& lexer) {
  root_.reset();
  ReadCurrentToken(query, lexer, 30136);
  // A value expression is neither flattened nor prepared here; AssignCursor prepares it once it is
  // bound.
  root_ = TVTRExpressionParser(lexer, token_, cursor_, options_, query_).ParseItemValue();
}

void TVTRSQLExpression::AssignCursor(TVTRCursor& cursor, TVTRAO* outer_ao, TVTRCursor* outer_cursor) {
  if (!root_) return;
  root_->AssignCursor(&cursor, outer_ao, outer_cursor);
  root_->Prepare();
}

void TVTRSQLExpression::AssignRecordBuffer(const uint8_t* record, int32_t outer_side) {
  // Preparing depends on types only, which a new record does not change.
  if (root_) root_->AssignRecordBuffer(record, outer_side);
}

TVTRVariant* TVTRSQLExpression::GetValue(bool keep_null) {
  if (!root_) return nullptr;
  TVTRVariant& value = root_->GetValue();
  // Unless keep_null is set, a NULL becomes logical false in the node's own value: a NULL
  // comparison reads as false in a filter.
  if (value.IsNull() && !keep_null) {
    if (value.DataType() != bdtLogical) value.Clear(bdtLogical);
    value.SetAsLogical(false);
  }
  return &value;
}

bool TVTRSQLExpression::GetBooleanValue() {
  // An empty expression raises 30110 rather than giving false.
  if (!root_) throw EVTRException(30110, "Value is Null");
  return GetValue(false)->GetAsLogical();
}

bool TVTRSQLExpression::IsEmpty() const {
  // An AND with no operands also counts as empty.
  return !root_ || (AsAnd(*root_) && root_->OperandCount() == 0);
}

bool TVTRSQLExpression::ReadsOnlyTableFields(std::vector<int32_t>& field_nos) const {
  // An empty expression gives true and collects no fields.
  return !root_ || ReadsOnlyTableFieldsOf(*root_, field_nos);
}

std::optional<TVTRTextTest> TVTRSQLExpression::TextTest() {
  // Only a comparison or boolean root can offer a text test; any other root gives none.
  if (auto* comparison = dynamic_cast<TVTRExprNodeComparison*>(root_.get())) return comparison->TextTest();
  if (auto* test = dynamic_cast<TVTRExprNodeBoolean*>(root_.get())) return test->TextTest();
  return std::nullopt;
}

bool TVTRSQLExpression::IsAggregated() const {
  return root_ && root_->IsAggregated();
}

void TVTRSQLExpression::ResetAggregates() {
  if (root_) root_->ResetAggregate();
}

void TVTRSQLExpression::Accumulate() {
  if (root_) root_->Accumulate();
}

TVTRAdvancedDataType TVTRSQLExpression::GetDataType() {
  return root_ ? root_->GetDataType() : adtUnknown;
}

int32_t TVTRSQLExpression::GetDataSize() {
  return root_ ? root_->GetDataSize() : 0;
}

bool TVTRSQLExpression::IsField() const {
  return root_ && AsField(*root_);
}

void TVTRSQLExpression::ReloadParameters() {
  if (root_) ::ReloadParameters(*root_);
}

void TVTRSQLExpression::GetFieldName(std::string& table_name, std::string& field_name) const {
  const TVTRExprNodeField* field = root_ ? AsField(*root_) : nullptr;
  if (!field) throw EVTRException(30198, "Node is not field");
  table_name = field->TableName();
  field_name = field->FieldName();
}
