/*
 * Tests how a TVTRScanSearchConditionArray turns filter expressions into index search conditions
 * over a cursor of three integer fields A, B and C. The fixture parses filter text into one
 * FakeExpression and adds it to the array. PrepareForIndexes then adds conditions for the index
 * definitions, or widens conditions already in the array. BindConditions takes the nodes a
 * condition covers out of their expressions, and ApplyConditions puts them back. Other tests cover
 * clearing and refilling, removing unused conditions, reordering, refused input, copying borrowed
 * keys and the expression factory registry.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

#include "engine/foundation/VTRTypes.h"
#include "engine/storage/VTRBase.h"
#include "tests/engine/storage/base/FakeExpression.h"
#include "tests/engine/storage/common/EngineTestSupport.h"
#include "tests/engine/storage/common/TestCursor.h"

namespace {

using Kind = FakeExpression::Node::Kind;

class ScanConditions : public ::testing::Test {
 protected:
  // Distinct object IDs given to the index definitions, so that a condition's IndexID shows which
  // index it was built for.
  static constexpr int32_t kIndexAB = 10, kIndexA = 11, kIndexTemporary = 12;

  // Fields are added in the order A, B, C, so KeyValue and Passes address them as field numbers 0,
  // 1 and 2.
  ScanConditions() {
    TVTRFieldDefs fields;
    for (const char* name : {"A", "B", "C"}) {
      TVTRFieldDef& field = fields.AddFieldDef();
      field.Name = name;
      field.SetDataType(adtInteger, 0);
    }
    cursor_.SetTableFields(fields);
  }

  // The index is named "IX" followed by its ID, so ID 10 gives "IX10". The columns are taken as
  // given; a true second member makes the column descending, as the `A <= 5` test shows.
  void AddIndex(int32_t id, std::vector<TVTRIndexColumn> columns) {
    TVTRIndexDef& index = indexes_.AddIndexDef();
    index.Name = "IX" + std::to_string(id);
    index.ObjectID = id;
    index.Columns = std::move(columns);
  }

  // The fixture holds a single expression, so each call parses into expression_ and returns that
  // same object.
  FakeExpression& Filter(const char* text) {
    expression_.ParseFilter(cursor_, text, false, false);
    return expression_;
  }

  // The key's value of a field; nullopt when the key holds NULL there.
  std::optional<int32_t> KeyValue(const TVTRScanSearchCondition& condition, int32_t field_no) const {
    // The null bit is tested first, because a NULL field's bytes carry no value. The key uses the
    // record's layout (its length equals RecordBufferSize), so the field's MemoryOffset locates
    // it, and 4 bytes are read because every field is an integer.
    if (GetBufferBit(field_no, condition.KeyBuffer())) return std::nullopt;
    int32_t value;
    std::memcpy(&value, condition.KeyBuffer() + cursor_.TableFieldDefs.GetFieldDef(field_no).MemoryOffset, 4);
    return value;
  }

  // Evaluates the expression against a record of A, B and C.
  bool Passes(std::optional<int32_t> a, std::optional<int32_t> b, std::optional<int32_t> c = 0) {
    // The record starts zeroed. A nullopt value is passed as a null data pointer, which marks the
    // field NULL; value_or(0) only gives the pointer a valid target. C defaults to 0, so
    // two-column tests can leave it out.
    Bytes record(cursor_.RecordBufferSize, 0);
    const std::optional<int32_t> values[] = {a, b, c};
    for (int32_t i = 0; i < 3; ++i) {
      const int32_t value = values[i].value_or(0);
      cursor_.SetFieldData(i, values[i] ? &value : nullptr, record.data());
    }
    // The record must be bound to the expression before GetBooleanValue can evaluate it.
    expression_.AssignRecordBuffer(record.data(), 0);
    return expression_.GetBooleanValue();
  }

  TestCursor cursor_;
  TVTRIndexDefs indexes_;
  FakeExpression expression_;
  TVTRScanSearchConditionArray array_;
};

// Item 0 is the entry for the expression itself, so the derived condition is item 1. Both
// equalities fold into one scEqual condition with two key fields, and it lists both conjuncts as
// covered, each with its expression.
TEST_F(ScanConditions, EqualitiesOnBothColumnsGiveOneTwoColumnCondition) {
  AddIndex(kIndexAB, {{"A"}, {"B"}});
  FakeExpression& filter = Filter("A = 1 AND B = 2");
  // The conjunct pointers are taken before the array sees the filter, so they can later be
  // compared with what the condition covers and with what ApplyConditions restores.
  const std::vector<FakeExpression::Node*> nodes = filter.Conjuncts();
  array_.AddExpression(&filter);
  array_.PrepareForIndexes(indexes_, 0);

  ASSERT_EQ(array_.GetCount(), 2);
  const TVTRScanSearchCondition& condition = array_.GetItem(1);
  EXPECT_EQ(condition.IndexID, kIndexAB);
  EXPECT_EQ(condition.Comparison, scEqual);
  EXPECT_EQ(condition.KeyFieldCount, 2);
  EXPECT_TRUE(condition.FromExpression);
  EXPECT_EQ(condition.KeyBufferLength(), static_cast<uint32_t>(cursor_.RecordBufferSize));
  EXPECT_EQ(KeyValue(condition, 0), 1);
  EXPECT_EQ(KeyValue(condition, 1), 2);
  EXPECT_EQ(condition.CoveredNodes, (std::vector<TVTRExprNode*>{FakeExpression::HandleOf(nodes[0]),
                                                                FakeExpression::HandleOf(nodes[1])}));
  EXPECT_EQ(condition.CoveredExpressions, (std::vector<TVTRExpression*>{&filter, &filter}));
}

TEST_F(ScanConditions, BindingEmptiesTheExpressionAndApplyingRestoresItWhole) {
  AddIndex(kIndexAB, {{"A"}, {"B"}});
  FakeExpression& filter = Filter("A = 1 AND B = 2");
  const std::vector<FakeExpression::Node*> nodes = filter.Conjuncts();
  array_.AddExpression(&filter);
  array_.PrepareForIndexes(indexes_, 0);

  // Binding condition 1 moves both covered conjuncts out of the filter. The emptied filter then
  // passes any record, as the check with A = 7, B = 7 shows.
  array_.BindConditions(1, -1);
  EXPECT_TRUE(filter.IsEmpty());
  EXPECT_TRUE(Passes(7, 7)) << "an emptied expression tests nothing";
  array_.ApplyConditions(1, -1);
  EXPECT_FALSE(filter.IsEmpty());
  // ApplyConditions brings back the very same node objects, in their original order, so the filter
  // again tests A = 1 and B = 2.
  EXPECT_EQ(filter.Conjuncts(), nodes);
  EXPECT_TRUE(Passes(1, 2));
  EXPECT_FALSE(Passes(1, 3));
}

// On a descending column, larger values come first, so A <= 5 means keys at or after 5; the
// condition records this as scNotBefore.
TEST_F(ScanConditions, ASingleComparisonLeavesAsTheRootAndComesBackAsIt) {
  AddIndex(kIndexA, {{"A", true}});
  FakeExpression& filter = Filter("A <= 5");
  FakeExpression::Node* root = filter.Root();
  array_.AddExpression(&filter);
  array_.PrepareForIndexes(indexes_, 0);
  ASSERT_EQ(array_.GetCount(), 2);
  EXPECT_EQ(array_.GetItem(1).Comparison, scNotBefore) << "<= on a descending column";

  // When the single comparison is the whole expression, binding removes the root itself, leaving
  // it null, and applying reinstates that same root.
  array_.BindConditions(-1, 1);
  EXPECT_EQ(filter.Root(), nullptr);
  EXPECT_TRUE(filter.IsEmpty());
  array_.ApplyConditions(-1, 1);
  EXPECT_EQ(filter.Root(), root);
}

// Each range on A becomes its own one-field condition, giving 3 items in all. B = 2 widens neither
// of them, because a range on A does not fix a single key prefix for B.
TEST_F(ScanConditions, ARangeOnTheFirstColumnIsNotWidened) {
  AddIndex(kIndexAB, {{"A"}, {"B"}});
  array_.AddExpression(&Filter("A <= 5 AND A < 5 AND B = 2"));
  array_.PrepareForIndexes(indexes_, 0);
  ASSERT_EQ(array_.GetCount(), 3);
  EXPECT_EQ(array_.GetItem(1).Comparison, scNotAfter);
  EXPECT_EQ(array_.GetItem(2).Comparison, scBefore);
  EXPECT_EQ(array_.GetItem(1).KeyFieldCount, 1);
  EXPECT_EQ(array_.GetItem(2).KeyFieldCount, 1);
}

// IS NULL counts as an equality for widening. The condition on A = 1 grows to two key fields, with
// B's null bit set in the key.
TEST_F(ScanConditions, IsNullWidensAnEqualityWithANullKeyValue) {
  AddIndex(kIndexAB, {{"A"}, {"B"}});
  array_.AddExpression(&Filter("A = 1 AND B IS NULL"));
  array_.PrepareForIndexes(indexes_, 0);
  ASSERT_EQ(array_.GetCount(), 2);
  EXPECT_EQ(array_.GetItem(1).KeyFieldCount, 2);
  EXPECT_EQ(KeyValue(array_.GetItem(1), 0), 1);
  EXPECT_EQ(KeyValue(array_.GetItem(1), 1), std::nullopt);
}

// The temporary index belongs to session 7. With session 3 only the expression entry remains
// (count 1); with session 7 the filter C > 3 yields an scAfter condition.
TEST_F(ScanConditions, ATemporaryIndexServesOnlyItsOwnSession) {
  AddIndex(kIndexTemporary, {{"C"}});
  indexes_.GetIndexDef(0).Temporary = true;
  indexes_.GetIndexDef(0).OwnerSessionID = 7;
  FakeExpression& filter = Filter("C > 3");
  array_.AddExpression(&filter);
  array_.PrepareForIndexes(indexes_, 3);
  EXPECT_EQ(array_.GetCount(), 1);
  array_.PrepareForIndexes(indexes_, 7);
  ASSERT_EQ(array_.GetCount(), 2);
  EXPECT_EQ(array_.GetItem(1).Comparison, scAfter);
}

// Copied or shared with the caller, a key that the expressions widen is
// written only in the array's own copy.
TEST_F(ScanConditions, AKeyConditionIsWidenedByTheExpressionsToo) {
  AddIndex(kIndexAB, {{"A"}, {"B"}});
  for (const bool shared : {false, true}) {
    SCOPED_TRACE(shared ? "shared key" : "copied key");
    // The caller's key is zeroed and given A = 4 only, so B reads 0 in it, not NULL, until
    // something writes B.
    Bytes key(cursor_.KeyBufferSize, 0);
    const int32_t a = 4;
    cursor_.SetFieldData(0, &a, key.data());
    TVTRScanSearchCondition goto_key;
    goto_key.SetBorrowedKey(key.data(), cursor_.KeyBufferSize);
    goto_key.IndexID = kIndexAB;
    goto_key.Comparison = scEqual;
    goto_key.KeyFieldCount = 1;
    TVTRScanSearchConditionArray array;
    if (shared) {
      // A sharing add keeps the caller's buffer pointer, which the check on the next line
      // confirms.
      array.AddSharingKey(goto_key);
      EXPECT_EQ(array.GetItem(0).KeyBuffer(), key.data()) << "a shared key is not copied";
    } else {
      array.AddCondition(goto_key);
    }
    FakeExpression& filter = Filter("B = 9");
    array.AddExpression(&filter);
    array.PrepareForIndexes(indexes_, 0);

    ASSERT_EQ(array.GetCount(), 2);
    const TVTRScanSearchCondition& widened = array.GetItem(0);
    // Widening to B must write to the key, so the array first gives the condition a buffer of its
    // own. The caller's B therefore still reads 0 afterwards.
    EXPECT_FALSE(widened.BorrowedKey()) << "the array holds its own copy";
    EXPECT_EQ(widened.KeyFieldCount, 2);
    EXPECT_EQ(KeyValue(widened, 0), 4);
    EXPECT_EQ(KeyValue(widened, 1), 9);
    EXPECT_EQ(KeyValue(goto_key, 1), 0) << "the caller's key is left alone";
    // Index 0 is the widened key condition, and binding it removes B = 9 from the filter, since
    // the key now covers it.
    array.BindConditions(0, -1);
    EXPECT_TRUE(filter.IsEmpty());
    array.ApplyConditions(0, -1);
    EXPECT_EQ(filter.Root()->field, "B");
  }
}

// An array emptied and filled again (as each search of a table does) shows
// only what was added since: nothing of the earlier conditions' keys,
// expressions or covered nodes.
TEST_F(ScanConditions, AClearedArrayFilledAgainHoldsOnlyTheNewConditions) {
  AddIndex(kIndexA, {{"A"}});
  TVTRScanSearchConditionArray array;
  FakeExpression& filter = Filter("A = 3");
  array.AddExpression(&filter);
  array.PrepareForIndexes(indexes_, 0);
  ASSERT_EQ(array.GetCount(), 2);
  ASSERT_TRUE(array.GetItem(1).FromExpression);
  ASSERT_FALSE(array.GetItem(1).CoveredNodes.empty());
  // Clear empties the array before it is filled again, so the loop below checks that no key,
  // covered node or FromExpression flag survives into the new items.
  array.Clear();
  EXPECT_EQ(array.GetCount(), 0);

  TVTRScanSearchCondition bound;
  bound.IndexID = kIndexA;
  bound.Comparison = scAfter;
  array.AddExpression(&filter);
  array.AddCondition(bound);
  for (int32_t i = 0; i < 2; ++i) {
    const TVTRScanSearchCondition& condition = array.GetItem(i);
    SCOPED_TRACE(i);
    EXPECT_EQ(condition.KeyBuffer(), nullptr);
    EXPECT_EQ(condition.KeyBufferLength(), 0u);
    EXPECT_EQ(condition.KeyFieldCount, 0);
    EXPECT_FALSE(condition.FromExpression);
    EXPECT_TRUE(condition.CoveredNodes.empty());
    EXPECT_TRUE(condition.CoveredExpressions.empty());
  }
  // An expression entry starts with IndexID -1 and scNone. An added condition keeps only the
  // fields that were set on it.
  EXPECT_EQ(array.GetItem(0).Expression, &filter);
  EXPECT_EQ(array.GetItem(0).IndexID, -1);
  EXPECT_EQ(array.GetItem(0).Comparison, scNone);
  EXPECT_EQ(array.GetItem(1).Expression, nullptr);
  EXPECT_EQ(array.GetItem(1).IndexID, kIndexA);
  EXPECT_EQ(array.GetItem(1).Comparison, scAfter);
}

// Conditions built from expressions may be removed, but the one with ID 2 is not; start and end
// must follow their items. Here the IDs go from [1,2,3,4,5] to [2,3,5], start from 2 to 1 and end
// from 4 to 2.
TEST(ScanConditionArray, RemovingUnusedConditionsKeepsStartAndEndOnTheirConditions) {
  TVTRScanSearchConditionArray array;
  for (const auto& [id, from_expression] :
       {std::pair{1, true}, {2, false}, {3, true}, {4, true}, {5, true}}) {
    TVTRScanSearchCondition condition;
    condition.IndexID = id;
    condition.FromExpression = from_expression;
    array.AddCondition(condition);
  }
  int32_t start = 2, end = 4;
  array.RemoveUnusedConditions(start, end);
  ASSERT_EQ(array.GetCount(), 3);
  EXPECT_EQ(array.GetItem(0).IndexID, 2);
  EXPECT_EQ(array.GetItem(start).IndexID, 3);
  EXPECT_EQ(array.GetItem(end).IndexID, 5);
}

// Entries are added interleaved as first, 1, second, 2, 3. The reorder moves index conditions
// ahead of expression entries while each group keeps its relative order.
TEST(ScanConditionArray, IndexConditionsMoveBeforeTheExpressionsEachGroupInItsOrder) {
  FakeExpression first, second;
  TVTRScanSearchConditionArray array;
  const auto add_index_condition = [&array](int32_t id) {
    TVTRScanSearchCondition condition;
    condition.IndexID = id;
    array.AddCondition(condition);
  };
  array.AddExpression(&first);
  add_index_condition(1);
  array.AddExpression(&second);
  add_index_condition(2);
  add_index_condition(3);
  array.PutIndexConditionsFirst();
  std::string order;
  for (int32_t i = 0; i < array.GetCount(); ++i) {
    const TVTRScanSearchCondition& condition = array.GetItem(i);
    order += condition.Expression == &first    ? "first "
             : condition.Expression == &second ? "second "
                                               : std::to_string(condition.IndexID) + " ";
  }
  EXPECT_EQ(order, "1 2 3 first second ");
}

// A condition with no index (IndexID -1) and no key fields is refused with error 10388. A null
// expression is accepted and counts as an item, so Delete(1) is out of range (10413) while
// Delete(0) succeeds.
TEST(ScanConditionArray, RefusesConditionsWithoutTargetAndPositionsOutside) {
  TVTRScanSearchConditionArray array;
  EXPECT_ENGINE_ERROR(array.AddCondition(TVTRScanSearchCondition{}), 10388,
                      "Invalid scan condition - indexID = -1, count = 0");
  array.AddExpression(nullptr);
  EXPECT_ENGINE_ERROR(array.Delete(1), 10413, "Invalid item number - ItemNo = 1, ItemCount = 1");
  array.Delete(0);
  EXPECT_EQ(array.GetCount(), 0);
}

// The borrowed condition points at the caller's bytes, and Assign gives the copy its own buffer.
// Later changes to the caller's bytes do not reach the copy, and destroying the copy does not
// release the caller's buffer.
TEST(ScanCondition, ACopyOfABorrowedKeyOwnsItsOwnKey) {
  Bytes caller_key = {1, 2, 3, 4};
  TVTRScanSearchCondition borrowed;
  borrowed.SetBorrowedKey(caller_key.data(), 4);
  borrowed.IndexID = 3;
  {
    TVTRScanSearchCondition copy;
    copy.Assign(borrowed);
    EXPECT_FALSE(copy.BorrowedKey());
    EXPECT_NE(copy.KeyBuffer(), caller_key.data());
    EXPECT_EQ(Bytes(copy.KeyBuffer(), copy.KeyBuffer() + copy.KeyBufferLength()), caller_key);
    caller_key[0] = 9;
    EXPECT_EQ(copy.KeyBuffer()[0], 1);
  }
  EXPECT_EQ(borrowed.KeyBuffer(), caller_key.data()) << "freeing the copy leaves the caller's key";
}

// With no factory registered, CreateExpression throws std::logic_error; otherwise it returns the
// factory's product. The registration is reset at the end so the global factory does not leak into
// other tests.
TEST(SQLEngineRegistry, ExpressionsComeFromTheRegisteredFactory) {
  RegisterExpressionFactory(nullptr);
  EXPECT_THROW(CreateExpression(), std::logic_error);
  RegisterExpressionFactory([] { return std::make_unique<FakeExpression>(); });
  const std::unique_ptr<TVTRExpression> expression = CreateExpression();
  ASSERT_NE(dynamic_cast<FakeExpression*>(expression.get()), nullptr);
  EXPECT_TRUE(expression->IsEmpty());
  RegisterExpressionFactory(nullptr);
}

}  // namespace
