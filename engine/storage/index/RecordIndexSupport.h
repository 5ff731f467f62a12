#pragma once
// Helpers the record index's operations share.
#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>

#include "engine/storage/btree/BTreePage.h"
#include "engine/storage/btree/RecordKeyRef.h"
#include "engine/storage/index/RecordIndex.h"

template <typename Operation>
auto TVTRBTreeRecordIndex::WithRoot(int32_t session_id, Operation operation, TVTRPageTake take) {
  return WithTreeRoot(Pages(), *key_ref_, session_id, Def.RootPage, operation, take);
}

// The compact key of a record buffer, for one operation: the key reference
// forgets the buffer again when the key goes. Keys of ordinary length stay in
// the object, so building one per insert or look-up allocates nothing;
// BuildKey writes every byte of the key.
class BuiltKey {
 public:
  BuiltKey(TVTRRecordKeyRef& key_ref, const uint8_t* record,
           std::optional<TVTRRecordID> stored_as = std::nullopt)
      : key_ref_(key_ref) {
    if (key_ref_.KeyLength > kInlineBytes) heap_ = key_ref_.AllocKey();
    key_ref_.BuildKey(record, Get(), stored_as);
  }
  ~BuiltKey() { key_ref_.ForgetRecord(); }
  BuiltKey(const BuiltKey&) = delete;
  BuiltKey& operator=(const BuiltKey&) = delete;

  uint8_t* Get() { return heap_ ? heap_.get() : inline_.data(); }

 private:
  static constexpr int32_t kInlineBytes = 256;

  TVTRRecordKeyRef& key_ref_;
  std::array<uint8_t, kInlineBytes> inline_;
  VTRBufferPtr heap_;
};

// Compares only the leading columns while it lives.
class ComparedColumnsScope {
 public:
  ComparedColumnsScope(TVTRRecordKeyRef& key_ref, int32_t columns) : key_ref_(key_ref) {
    key_ref_.ComparedColumns = std::clamp(columns, 0, key_ref_.ColumnCount());
  }
  ~ComparedColumnsScope() { key_ref_.ComparedColumns = key_ref_.ColumnCount(); }
  ComparedColumnsScope(const ComparedColumnsScope&) = delete;
  ComparedColumnsScope& operator=(const ComparedColumnsScope&) = delete;

 private:
  TVTRRecordKeyRef& key_ref_;
};
