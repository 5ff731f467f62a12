#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/storage/temp/PackedRecords.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes Record(int32_t size, const std::vector<std::pair<int32_t, std::string>>& texts) {
  Bytes record(static_cast<size_t>(size), 0);
  for (const auto& [offset, text] : texts) std::memcpy(record.data() + offset, text.data(), text.size());
  return record;
}

Bytes RoundTrip(const Bytes& record) {
  const auto size = static_cast<int32_t>(record.size());
  Bytes packed(static_cast<size_t>(TVTRPackedRecords::MaxPackedSize(size)), 0xEE);
  const int32_t used = TVTRPackedRecords::Pack(record.data(), size, packed.data());
  EXPECT_LE(used, TVTRPackedRecords::MaxPackedSize(size));
  Bytes back(record.size(), 0xAA);  // stale bytes must not survive
  TVTRPackedRecords::Unpack(packed.data(), back.data(), size);
  return back;
}

TEST(PackedRecords, EveryRecordShapeUnpacksToTheSameBytes) {
  Bytes no_zero(300);
  for (size_t i = 0; i < no_zero.size(); ++i) no_zero[i] = static_cast<uint8_t>(1 + i % 255);
  Bytes zero_words = no_zero;  // every third word zero, others with zero bytes inside
  for (size_t word = 0; word < zero_words.size() / 8; ++word) {
    if (word % 3 == 0) std::memset(zero_words.data() + word * 8, 0, 8);
    if (word % 3 == 1) zero_words[word * 8 + 7] = 0;
  }
  const std::vector<Bytes> records = {
      Bytes(1, 0),
      Bytes(1, 0x80),
      Bytes(9, 0),
      Bytes(64, 0),
      no_zero,
      zero_words,
      Record(7, {{6, "\xFF"}}),                 // a short last word only
      Record(17, {{16, "z"}}),                  // a non-zero byte alone in the short last word
      Record(24, {{7, "a"}, {8, "b"}}),         // the last byte of one word, the first of the next
      Record(71, {{56, "y"}, {64, "z"}}),       // a full map byte, then a short word in the next
      Record(136, {{0, "a"}, {128, "b"}}),      // whole words past two full map bytes
      Record(293, {{1, "ABCD5000805"}, {18, "C0000002"}, {53, "\xA1\xB2\xC3 Thai"}, {289, "1987"}}),
  };
  for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(RoundTrip(records[i]), records[i]) << "case " << i;
}

TEST(PackedRecords, RecordsReadBackAfterTruncationsAndAcrossBlocks) {
  constexpr int32_t kSize = 300;
  auto make = [](int64_t n) {
    // Texts of varying length, so records pack to different sizes.
    return Record(kSize, {{0, std::to_string(n)}, {100, std::string(static_cast<size_t>(n % 150), 'x')},
                          {290, "t"}});
  };
  TVTRPackedRecords records(kSize, 7);
  std::vector<Bytes> expected;
  for (int64_t n = 0; n < 3000; ++n) {
    records.Append(make(n).data());
    expected.push_back(make(n));
  }
  // Mostly zeros: the blocks, though each is twice the one before, take less than the records whole.
  EXPECT_LT(records.BlockBytes(), records.Count() * kSize * 2 / 3);
  // At the last record, into a middle block, into the first block; each followed by other records.
  Bytes buffer(kSize);
  for (const int64_t kept : {2999, 1500, 2}) {
    SCOPED_TRACE(kept);
    records.Read(kept, buffer.data());  // the record read last is dropped too
    records.Truncate(kept);
    expected.resize(static_cast<size_t>(kept));
    for (int64_t n = 10000; n < 10000 + 1200; ++n) {
      records.Append(make(n).data());
      expected.push_back(make(n));
    }
    ASSERT_EQ(records.Count(), static_cast<int64_t>(expected.size()));
    records.Read(kept, buffer.data());
    EXPECT_EQ(buffer, expected[static_cast<size_t>(kept)]);
    for (int64_t n = 0; n < records.Count(); ++n) {
      records.Read(n, buffer.data());
      ASSERT_EQ(buffer, expected[static_cast<size_t>(n)]) << n;
    }
  }
  records.Read(0, buffer.data());
  records.Clear();
  EXPECT_EQ(records.Count(), 0);
  EXPECT_EQ(records.BlockBytes(), 0);
  records.Append(make(77).data());
  records.Read(0, buffer.data());
  EXPECT_EQ(buffer, make(77));
}

}  // namespace
