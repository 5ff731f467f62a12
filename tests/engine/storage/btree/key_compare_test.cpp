// Key comparison in place on the stored key bytes, against the engine's
// general value comparison as the reference: every key type, both text
// collations, nulls, descending columns and keys of two columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "engine/foundation/ExtendedFloat.h"
#include "engine/foundation/ValueCompare.h"
#include "engine/storage/btree/RecordKeyRef.h"
#include "tests/engine/storage/btree/BTreeTestSupport.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Sample = std::optional<Bytes>;  // nullopt: null

// Copies the value's bytes in the machine's own order, the way a record field holds them; on a
// little-endian machine Raw<int16_t>(256) gives {0x00, 0x01}.
template <typename T>
Bytes Raw(T value) {
  Bytes bytes(sizeof value);
  std::memcpy(bytes.data(), &value, sizeof value);
  return bytes;
}

// Gives no terminator. Layout::Record zero-fills the rest of the field, so a shorter text ends in
// zeros there.
Bytes Text(const std::string& text) {
  return {text.begin(), text.end()};
}

// Each UTF-16 code unit becomes two bytes, low byte first: u"a" gives {0x61, 0x00}.
Bytes Wide(const std::u16string& text) {
  Bytes bytes;
  for (const char16_t c : text) {
    bytes.push_back(static_cast<uint8_t>(c & 0xFF));
    bytes.push_back(static_cast<uint8_t>(c >> 8));
  }
  return bytes;
}

// Produces ten bytes, the size of every bdtExtended field in AllTypes.
Bytes Extended(long double value) {
  Bytes bytes(10);
  EncodeExtended(value, bytes.data());
  return bytes;
}

// The date's four bytes come first, then the time's, giving the eight bytes of a bdtDateTime
// field.
Bytes TimeStamp(int32_t date, int32_t time) {
  Bytes bytes = Raw(date), rest = Raw(time);
  bytes.insert(bytes.end(), rest.begin(), rest.end());
  return bytes;
}

// Each list starts with a null, and no value is longer than size. Every pair in a list is compared
// in both orders, so the order of the list does not matter.
struct TypeSamples {
  TVTRBaseDataType type;
  int32_t size;  // bytes of the field
  std::vector<Sample> values;
};

// Mixed ASCII and Thai (code page 874): case, punctuation, leading vowels,
// tone marks, and a text that fills its field.
const std::vector<Sample> kTexts = {
    std::nullopt,     Text(""),         Text("a"),           Text("A"),         Text("ab"),
    Text("a-b"),      Text("ab "),      Text("Zebra"),       Text("zebra"),     Text("10"),
    Text("9"),        Text("\xA1"),     Text("\xA1\xD2"),    Text("\xE0\xA1"),  Text("\xA1\xE8\xD2"),
    Text("\xA2"),     Text("a\xA1"),    Text("\xA1" "a"),    Text("ABCDEFGHIJK"),
};
// The wide counterpart of kTexts. "ABCDEFGHIJK" takes 22 bytes, which leaves room in a 24-byte
// field for one zero code unit after it.
const std::vector<Sample> kWideTexts = {
    std::nullopt,   Wide(u""),        Wide(u"a"),       Wide(u"A"),          Wide(u"ab"),
    Wide(u"a-b"),   Wide(u"Zebra"),   Wide(u"zebra"),   Wide(u"\u0E01"),     Wide(u"\u0E40\u0E01"),
    Wide(u"\u0E02"), Wide(u"\u0E01\u0E32"), Wide(u"\u20AC"), Wide(u"a\u0E01"), Wide(u"ABCDEFGHIJK"),
};

// A function-local static, so the table is built once, on the first call, and shared by every
// test.
const std::vector<TypeSamples>& AllTypes() {
  static const std::vector<TypeSamples> types = {
      {bdtShortInt, 1, {std::nullopt, Raw<int8_t>(-128), Raw<int8_t>(-1), Raw<int8_t>(0), Raw<int8_t>(127)}},
      {bdtSmallInt, 2, {std::nullopt, Raw<int16_t>(-300), Raw<int16_t>(0), Raw<int16_t>(255), Raw<int16_t>(256)}},
      {bdtInteger, 4, {std::nullopt, Raw<int32_t>(INT32_MIN), Raw<int32_t>(-1), Raw<int32_t>(0), Raw<int32_t>(1 << 24)}},
      {bdtLargeInt, 8, {std::nullopt, Raw<int64_t>(INT64_MIN), Raw<int64_t>(-1), Raw<int64_t>(1), Raw<int64_t>(1LL << 40)}},
      {bdtByte, 1, {std::nullopt, Raw<uint8_t>(0), Raw<uint8_t>(127), Raw<uint8_t>(128), Raw<uint8_t>(255)}},
      {bdtWord, 2, {std::nullopt, Raw<uint16_t>(0), Raw<uint16_t>(255), Raw<uint16_t>(256), Raw<uint16_t>(65535)}},
      {bdtCardinal, 4, {std::nullopt, Raw<uint32_t>(0), Raw<uint32_t>(1), Raw<uint32_t>(0x80000000u), Raw<uint32_t>(~0u)}},
      {bdtSingle, 4, {std::nullopt, Raw(-2.5f), Raw(-0.0f), Raw(0.0f), Raw(1e-3f), Raw(3e30f)}},
      {bdtDouble, 8, {std::nullopt, Raw(-1e300), Raw(-0.5), Raw(0.0), Raw(0.1), Raw(0.30000000000000004)}},
      {bdtCurrency, 8, {std::nullopt, Raw(-10.25), Raw(0.0), Raw(10.25), Raw(10.26)}},
      {bdtExtended, 10, {std::nullopt, Extended(-1e10L), Extended(0.0L), Extended(0.1L), Extended(1e10L)}},
      {bdtDate, 4, {std::nullopt, Raw<int32_t>(1), Raw<int32_t>(730000), Raw<int32_t>(730001)}},
      {bdtTime, 4, {std::nullopt, Raw<int32_t>(0), Raw<int32_t>(1000), Raw<int32_t>(86399999)}},
      {bdtDateTime, 8, {std::nullopt, TimeStamp(730000, 5), TimeStamp(730000, 6), TimeStamp(730001, 0)}},
      {bdtLogical, 2, {std::nullopt, Raw<int16_t>(0), Raw<int16_t>(1), Raw<int16_t>(-1)}},
      {bdtString, 12, kTexts},
      {bdtFixedChar, 12, kTexts},
      {bdtWideString, 24, kWideTexts},
      {bdtFixedWideChar, 24, kWideTexts},
  };
  return types;
}

// A record buffer of one or two fields: the null flags, then each field's bytes.
struct Layout {
  // Byte sizes of the fields in order. The null flags take the record's single first byte, so a
  // layout holds at most eight fields.
  std::vector<int32_t> sizes;

  // Field offsets start after the flag byte. With sizes {12, 4}, field 0 is at 1, field 1 at 13,
  // and Offset(2) = 17 is the record size.
  int32_t Offset(size_t field) const {
    int32_t offset = 1;
    for (size_t i = 0; i < field; ++i) offset += sizes[i];
    return offset;
  }
  Bytes Record(const std::vector<Sample>& values) const {
    // The buffer is zero-filled, so a null field keeps all-zero bytes and text shorter than its
    // field ends in zeros.
    Bytes record(static_cast<size_t>(Offset(sizes.size())), 0);
    for (size_t i = 0; i < values.size(); ++i) {
      if (!values[i]) {
        // Bit i of byte 0 marks field i as null.
        record[0] |= static_cast<uint8_t>(1u << i);
      } else {
        std::copy(values[i]->begin(), values[i]->end(), record.begin() + Offset(i));
      }
    }
    return record;
  }
};

struct Column {
  TVTRBaseDataType type;
  bool descending;
  bool case_insensitive;
};

// The reference: the general comparison of the two fields' values, nulls
// first, reversed for a descending column.
int Reference(const Column& column, int32_t size, const Sample& a, const Sample& b) {
  // Pads both values with zeros to the full field size, as Layout::Record does, so the reference
  // sees the same bytes the key is built from.
  Bytes field_a(static_cast<size_t>(size), 0), field_b(static_cast<size_t>(size), 0);
  if (a) std::copy(a->begin(), a->end(), field_a.begin());
  if (b) std::copy(b->begin(), b->end(), field_b.begin());
  // A null is passed as a flag beside its zero bytes. The key comparison must return exactly this
  // value, not only the same sign, because EXPECT_EQ compares them as integers.
  const int r = CompareValueBuffersSign({field_a.data(), size, column.type, !a}, {field_b.data(), size, column.type, !b},
                                        {column.case_insensitive, -1});
  return column.descending ? -r : r;
}

// Builds each record's key in its own buffer from AllocKey, then compares the keys with
// CompareKeys. The VTRBufferPtr holders release both buffers on return.
int CompareRecords(TVTRRecordKeyRef& key_ref, const Bytes& a, const Bytes& b) {
  VTRBufferPtr key_a = key_ref.AllocKey(), key_b = key_ref.AllocKey();
  key_ref.BuildKey(a.data(), key_a.get());
  key_ref.BuildKey(b.data(), key_b.get());
  return key_ref.CompareKeys(key_a.get(), key_b.get(), false, 0, nullptr, nullptr);
}

// A maximum indexed size of 1 << 20 is larger than every field here, so no column added this way
// is cut to a prefix.
void AddColumn(TVTRRecordKeyRef& key_ref, const Layout& layout, size_t field, const Column& column) {
  key_ref.AddColumn(static_cast<uint32_t>(field), layout.Offset(field), layout.sizes[field], column.type, 1 << 20,
                    column.descending, column.case_insensitive);
}

// Every sample is compared with every other and with itself, in both orders and under every column
// setting that applies to the type.
TEST(KeyComparison, EveryTypeOrdersItsKeysAsTheValueComparisonDoes) {
  for (const TypeSamples& samples : AllTypes()) {
    const bool text = IsStringBaseType(samples.type);
    for (const bool descending : {false, true}) {
      for (const bool case_insensitive : {false, true}) {
        // Case-insensitive collation applies only to text types, so other types skip that
        // combination.
        if (case_insensitive && !text) continue;
        const Column column{samples.type, descending, case_insensitive};
        // One field, at offset 1, just after the flag byte.
        const Layout layout{{samples.size}};
        TVTRRecordKeyRef key_ref;
        AddColumn(key_ref, layout, 0, column);
        for (const Sample& a : samples.values) {
          for (const Sample& b : samples.values) {
            EXPECT_EQ(CompareRecords(key_ref, layout.Record({a}), layout.Record({b})),
                      Reference(column, samples.size, a, b))
                << GetBaseTypeName(samples.type) << (descending ? " descending" : "")
                << (case_insensitive ? " case-insensitive" : "") << ", values " << (a ? a->size() : 0) << " and "
                << (b ? b->size() : 0) << " bytes";
          }
        }
      }
    }
  }
}

// The text column is ascending and case-insensitive; the integer column is descending.
TEST(KeyComparison, TwoColumnKeysOrderByTheFirstColumnThenTheSecond) {
  const Column text{bdtString, false, true};
  const Column number{bdtInteger, true, false};
  const Layout layout{{12, 4}};
  const std::vector<Sample> numbers = {std::nullopt, Raw<int32_t>(-5), Raw<int32_t>(7)};
  TVTRRecordKeyRef key_ref;
  AddColumn(key_ref, layout, 0, text);
  AddColumn(key_ref, layout, 1, number);
  for (const Sample& text_a : kTexts) {
    for (const Sample& text_b : kTexts) {
      for (const Sample& number_a : numbers) {
        for (const Sample& number_b : numbers) {
          int expected = Reference(text, 12, text_a, text_b);
          // The number decides only when the text reference gives 0, as it does for the same text
          // on both sides. Then -5 against 7 expects 1, because the descending column negates the
          // ascending -1.
          if (expected == 0) expected = Reference(number, 4, number_a, number_b);
          EXPECT_EQ(CompareRecords(key_ref, layout.Record({text_a, number_a}), layout.Record({text_b, number_b})),
                    expected);
        }
      }
    }
  }
}

// Searches compare through Compare, which works some key orders out inline;
// it must give what CompareKeys gives for keys of every shape, inline or not.
TEST(KeyComparison, TheSearchesComparisonGivesTheGeneralOrderForEveryKeyShape) {
  struct Shape {
    std::vector<Column> columns;
    int32_t max_indexed_size;  // below the field's size: a prefix column
  };
  // The extreme values and 256 are checked whole, cut to two bytes, and as a second column.
  const std::vector<Sample> numbers = {std::nullopt, Raw<int32_t>(INT32_MIN), Raw<int32_t>(-1),
                                       Raw<int32_t>(0),  Raw<int32_t>(256),       Raw<int32_t>(INT32_MAX)};
  for (const TypeSamples& samples : AllTypes()) {
    // A number cut short compares through the value comparison, which takes whole numbers only.
    const bool cut_short = samples.type == bdtInteger || samples.type == bdtCardinal || samples.type == bdtDate ||
                           samples.type == bdtTime;
    for (const bool descending : {false, true}) {
      // Three shapes: the column whole; the column cut to two bytes for the four 4-byte number
      // types (whole for every other type); and the column followed by an ascending integer
      // column.
      for (const Shape& shape : {Shape{{{samples.type, descending, false}}, 1 << 20},
                                 Shape{{{samples.type, descending, false}}, cut_short ? 2 : 1 << 20},
                                 Shape{{{samples.type, descending, false}, {bdtInteger, false, false}}, 1 << 20}}) {
        // The layout always has the 4-byte second field. One-column keys never read it; key_a
        // always carries numbers[2] there.
        const Layout layout{{samples.size, 4}};
        TVTRRecordKeyRef key_ref;
        for (size_t i = 0; i < shape.columns.size(); ++i) {
          key_ref.AddColumn(static_cast<uint32_t>(i), layout.Offset(i), layout.sizes[i], shape.columns[i].type,
                            i == 0 ? shape.max_indexed_size : 1 << 20, shape.columns[i].descending, false);
        }
        // Runs ComparedColumns from 0 up to the column count, so every number of leading columns
        // compared is checked, including none.
        for (int32_t compared = 0; compared <= key_ref.ColumnCount(); ++compared) {
          key_ref.ComparedColumns = compared;
          for (const Sample& a : samples.values) {
            for (const Sample& b : samples.values) {
              // With two columns, b's second field takes every number while a's stays at -1, so
              // the second column settles ties of the first. With one column only -1 is used.
              for (const Sample& second : shape.columns.size() == 2 ? numbers : std::vector<Sample>{numbers[2]}) {
                VTRBufferPtr key_a = key_ref.AllocKey(), key_b = key_ref.AllocKey();
                // The temporary record lives until the end of the full expression, so BuildKey
                // reads valid bytes.
                key_ref.BuildKey(layout.Record({a, numbers[2]}).data(), key_a.get());
                key_ref.BuildKey(layout.Record({b, second}).data(), key_b.get());
                EXPECT_EQ(key_ref.Compare(key_a.get(), key_b.get(), false, 0, nullptr, nullptr),
                          key_ref.CompareKeys(key_a.get(), key_b.get(), false, 0, nullptr, nullptr))
                    << GetBaseTypeName(samples.type) << (descending ? " descending" : "") << ", "
                    << shape.columns.size() << " columns, the first keeping " << shape.max_indexed_size
                    << " bytes, " << compared << " compared";
              }
            }
          }
        }
      }
    }
  }
  // A page key ref compares bare 4-byte keys with no record behind them. The keys here are the
  // int32 bytes that Raw gives, so nulls are skipped.
  TVTRPageKeyRef pages;
  for (const Sample& a : numbers) {
    for (const Sample& b : numbers) {
      if (!a || !b) continue;
      Bytes key_a = *a, key_b = *b;
      EXPECT_EQ(pages.Compare(key_a.data(), key_b.data(), false, 0, nullptr, nullptr),
                pages.CompareKeys(key_a.data(), key_b.data(), false, 0, nullptr, nullptr));
    }
  }
}

}  // namespace
