/*
 * Implements key handling for scan search conditions and the array that gathers them while a
 * search is planned. A condition's key is either borrowed from a caller or owned as an
 * engine-memory block: AssignSharingKey copies every field and borrows the source's key, OwnKey
 * turns a borrowed key into an owned copy, and Assign does both. The array keeps live conditions
 * in items_ and cleared objects in spares_, which NewCondition hands out before it allocates.
 * PrepareForIndexes lets expressions append index conditions and widen keys. BindConditions
 * detaches the nodes that the chosen conditions stand for, and ApplyConditions appends them back
 * as conjuncts.
 */
#include "engine/storage/base/ScanSearchCondition.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRMemory.h"

void TVTRScanSearchCondition::Assign(const TVTRScanSearchCondition& source) {
  if (&source == this) return;
  AssignSharingKey(source);
  OwnKey();
}

void TVTRScanSearchCondition::AssignSharingKey(const TVTRScanSearchCondition& source) {
  if (&source == this) return;
  Comparison = source.Comparison;
  // FreeKey runs before the source's key is read, which is why a self-assignment returns early
  // above.
  FreeKey();
  // The pointer names the source's buffer whether the source owns or borrows it, so until OwnKey
  // this condition depends on the source staying alive and unchanged.
  borrowed_key_ = source.KeyBuffer();
  key_buffer_length_ = source.KeyBufferLength();
  KeyFieldCount = source.KeyFieldCount;
  IndexID = source.IndexID;
  Expression = source.Expression;
  FromExpression = source.FromExpression;
  CoveredExpressions = source.CoveredExpressions;
  CoveredNodes = source.CoveredNodes;
  CoveredByPair = source.CoveredByPair;
  // KeyValues points to const values, so both conditions read one and the same set.
  KeyValues = source.KeyValues;
  KeyFieldNo = source.KeyFieldNo;
}

void TVTRScanSearchCondition::OwnKey() {
  // An owned key, or no key, is left as it is.
  if (borrowed_key_ == nullptr) return;
  // A borrowed key of length 0 gets no block, so afterwards KeyBuffer answers null.
  if (key_buffer_length_ > 0) {
    const auto length = static_cast<int32_t>(key_buffer_length_);
    VTRBufferPtr key(static_cast<uint8_t*>(EngineMemoryManager().GetMem(length)));
    std::memcpy(key.get(), borrowed_key_, length);
    owned_key_ = std::move(key);
  }
  borrowed_key_ = nullptr;
}

void TVTRScanSearchCondition::SetOwnedKey(VTRBufferPtr key, uint32_t length) {
  FreeKey();
  owned_key_ = std::move(key);
  key_buffer_length_ = length;
}

void TVTRScanSearchCondition::SetBorrowedKey(uint8_t* key, uint32_t length) {
  FreeKey();
  borrowed_key_ = key;
  key_buffer_length_ = length;
}

void TVTRScanSearchCondition::FreeKey() {
  owned_key_.reset();
  borrowed_key_ = nullptr;
  key_buffer_length_ = 0;
}

void TVTRScanSearchCondition::AddCovered(TVTRExpression* expression, TVTRExprNode* node, bool by_pair) {
  CoveredExpressions.push_back(expression);
  CoveredNodes.push_back(node);
  CoveredByPair.push_back(by_pair);
}

// Each object is destroyed and rebuilt in place, which frees an owned key and drops covered nodes
// and key-value sets, and is then parked in spares_. If that push_back throws, the pointer stays
// in items_ and clear() below frees the object.
void TVTRScanSearchConditionArray::Clear() noexcept {
  for (std::unique_ptr<TVTRScanSearchCondition>& item : items_) {
    std::destroy_at(item.get());
    std::construct_at(item.get());
    try {
      spares_.push_back(std::move(item));
    } catch (...) {
      // The object is freed with the array's items instead.
    }
  }
  items_.clear();
}

std::unique_ptr<TVTRScanSearchCondition> TVTRScanSearchConditionArray::NewCondition() {
  // Spares are handed out last in, first out; Clear left each of them default-constructed.
  if (spares_.empty()) return std::make_unique<TVTRScanSearchCondition>();
  std::unique_ptr<TVTRScanSearchCondition> condition = std::move(spares_.back());
  spares_.pop_back();
  return condition;
}

void TVTRScanSearchConditionArray::Delete(int32_t position) {
  if (position < 0 || position >= GetCount())
    throw EVTRException::CreateFmt(10413, "Invalid item number - ItemNo = %d, ItemCount = %d", position,
                                   GetCount());
  // Erase destroys the condition instead of keeping it as a spare, and later positions shift down
  // by one.
  items_.erase(items_.begin() + position);
}

void TVTRScanSearchConditionArray::AddExpression(TVTRExpression* expression) {
  std::unique_ptr<TVTRScanSearchCondition> condition = NewCondition();
  condition->Expression = expression;
  items_.push_back(std::move(condition));
}

void TVTRScanSearchConditionArray::AddCondition(const TVTRScanSearchCondition& condition) {
  Append(condition, true);
}

void TVTRScanSearchConditionArray::AddSharingKey(const TVTRScanSearchCondition& condition) {
  Append(condition, false);
}

void TVTRScanSearchConditionArray::AddMoved(TVTRScanSearchCondition&& condition) {
  // The check comes before anything is taken, so a rejected condition keeps its contents.
  CheckAddable(condition, GetCount());
  std::unique_ptr<TVTRScanSearchCondition> item = NewCondition();
  *item = std::move(condition);
  items_.push_back(std::move(item));
}

void TVTRScanSearchConditionArray::CheckAddable(const TVTRScanSearchCondition& condition, int32_t count) {
  // A default-constructed condition (no expression, IndexID -1) is rejected; the count reported is
  // the number of conditions already held.
  if (!condition.Expression && condition.IndexID == -1)
    throw EVTRException::CreateFmt(10388, "Invalid scan condition - indexID = %d, count = %d",
                                   condition.IndexID, count);
}

void TVTRScanSearchConditionArray::Append(const TVTRScanSearchCondition& condition, bool own_key) {
  CheckAddable(condition, GetCount());
  std::unique_ptr<TVTRScanSearchCondition> copy = NewCondition();
  // The copy first borrows the source's key; with own_key it then takes a block of its own,
  // otherwise it keeps reading the caller's buffer.
  copy->AssignSharingKey(condition);
  if (own_key) copy->OwnKey();
  items_.push_back(std::move(copy));
}

void TVTRScanSearchConditionArray::PrepareForIndexes(const TVTRIndexDefs& index_defs, int32_t session_id) {
  // Conditions appended on the way are index conditions: the walk need not reach them.
  const int32_t offered = GetCount();
  bool any_expression = false;
  for (int32_t i = 0; i < offered; ++i) {
    if (TVTRExpression* expression = GetItem(i).Expression) {
      expression->CollectScanConditions(index_defs, *this, session_id);
      any_expression = true;
    }
  }
  // Without expressions there is nothing to widen keys with.
  if (!any_expression) return;
  // The live count is used, so both the given index conditions and those just appended are
  // extended; an IndexID unknown to index_defs is skipped.
  for (int32_t i = 0; i < GetCount(); ++i) {
    if (GetItem(i).Expression) continue;
    const auto* index_def = static_cast<const TVTRIndexDef*>(index_defs.GetDefByObjectID(GetItem(i).IndexID));
    // Passing offered limits the widening to the original expressions.
    if (index_def) ExtendConditionKey(i, *index_def, offered);
  }
}

void TVTRScanSearchConditionArray::ExtendConditionKey(int32_t position, const TVTRIndexDef& index_def,
                                                      int32_t expressions_end) {
  // A single-column index has no further column to widen over.
  if (index_def.GetColumnCount() < 2) return;
  TVTRScanSearchCondition& condition = GetItem(position);
  // Owning the key first lets expressions write into it without touching a lender's buffer.
  condition.OwnKey();
  bool extended = true;
  // Rounds repeat while the previous round found an expression that accepted the condition and the
  // key covers fewer columns than the index has; each round stops at its first accepting
  // expression.
  while (extended && condition.KeyFieldCount < index_def.GetColumnCount()) {
    extended = false;
    for (int32_t i = 0; i < expressions_end && !extended; ++i)
      if (TVTRExpression* expression = GetItem(i).Expression)
        extended = expression->CanUseIndex(condition, index_def);
  }
}

void TVTRScanSearchConditionArray::RemoveUnusedConditions(int32_t& start, int32_t& end) {
  int32_t i = 0;
  while (i < GetCount()) {
    if (i == start || i == end || !GetItem(i).FromExpression) {
      ++i;
      continue;
    }
    // i stays in place because the next condition slides into it; start and end drop by one when
    // they lie past the deleted position. Example: start 3 and end 5, with the condition at 1
    // deleted, become 2 and 4; -1 stays -1.
    Delete(i);
    if (start > i) --start;
    if (end > i) --end;
  }
}

void TVTRScanSearchConditionArray::BindConditions(int32_t start, int32_t end) {
  // Each expression is compared with those of all earlier items, so the walk is quadratic in the
  // count; RemoveScanConditionNode gets the whole array and both positions.
  for (auto each = items_.begin(); each != items_.end(); ++each) {
    TVTRExpression* expression = (*each)->Expression;
    const auto same = [expression](const auto& item) { return item->Expression == expression; };
    // Each expression once: the first condition naming it detaches its nodes.
    if (expression && std::find_if(items_.begin(), each, same) == each)
      expression->RemoveScanConditionNode(*this, start, end);
  }
}

// A stable partition by rotation: each index condition is moved to just behind the index
// conditions before it. Example: [E1, I1, E2, I2] becomes [I1, E1, E2, I2] and then [I1, I2, E1,
// E2]. Rotation only moves pointers, so nothing throws.
void TVTRScanSearchConditionArray::PutIndexConditionsFirst() noexcept {
  auto first_expression = items_.begin();
  for (auto each = items_.begin(); each != items_.end(); ++each) {
    if ((*each)->Expression != nullptr) continue;
    // Afterwards the position each holds an expression, or the same item when none preceded it, so
    // the walk goes on from there.
    std::rotate(first_expression, each, each + 1);
    ++first_expression;
  }
}

void TVTRScanSearchConditionArray::ApplyConditions(int32_t start, int32_t end) {
  for (int32_t i = 0; i < GetCount(); ++i) {
    // Only the positions start and end are visited; when both name the same position it is visited
    // once.
    if (i != start && i != end) continue;
    const TVTRScanSearchCondition& condition = GetItem(i);
    // A node is appended back only at the position PlanDetaches picks for it, so a node covered by
    // a pair is appended once.
    for (size_t k = 0; k < condition.CoveredNodes.size(); ++k)
      if (PlanDetaches(i, k, start, end)) condition.CoveredExpressions[k]->AppendConjunct(condition.CoveredNodes[k]);
  }
}

bool TVTRScanSearchConditionArray::PlanDetaches(int32_t position, size_t k, int32_t start, int32_t end) const {
  const TVTRScanSearchCondition& condition = GetItem(position);
  // A node not covered by a pair belongs to its own condition alone.
  if (!condition.CoveredByPair[k]) return true;
  // Example: start 2 and end 5: position 2 checks condition 5, while position 5 finds its partner
  // earlier and answers false. With end -1, position 2 answers false. When start equals end, the
  // partner is the condition itself, which names the node.
  const int32_t partner = position == start ? end : start;
  if (partner < position) return false;
  const TVTRScanSearchCondition& other = GetItem(partner);
  for (size_t j = 0; j < other.CoveredNodes.size(); ++j)
    if (other.CoveredNodes[j] == condition.CoveredNodes[k] &&
        other.CoveredExpressions[j] == condition.CoveredExpressions[k])
      return true;
  // The partner does not name the same (expression, node) pair.
  return false;
}
