/*
 * Tests TVTRVariant, the engine's typed value, covering conversion on set and get, NULL for empty
 * text, and borrowed, copied and reused buffers. They also cover the stream image and its failure
 * codes, arithmetic with promotion and overflow, comparison flags, casts, the bridge to the
 * platform Variant, and TVTRSQLParam. ByteStream is a small in-memory TStream for SaveToStream and
 * LoadFromStream; its byte limit makes writes fall short at chosen points. Failures are checked by
 * exception type or by the native code that NativeErrorOf reports for the call. Table-driven tests
 * name each failing row with SCOPED_TRACE.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRVariant.h"
#include "platform/rtl/ArithmeticError.h"
#include "tests/support/EngineErrors.h"

namespace {

// A memory stream just big enough for the tests: reads and writes at a position.
class ByteStream : public TStream {
 public:
  // The stream starts at position 0 over the given bytes; limit caps how many bytes it may ever
  // hold, so the write tests can run out of room at a chosen byte.
  explicit ByteStream(std::vector<uint8_t> bytes = {}, size_t limit = SIZE_MAX)
      : bytes_(std::move(bytes)), limit_(limit) {}
  int32_t Read(void* buffer, int32_t count) override {
    // Copies no more than what lies between the position and the end, so a truncated image gives a
    // short read and a read at the end returns 0.
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(count, bytes_.size() - position_));
    if (n > 0) std::memcpy(buffer, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  int32_t Write(const void* buffer, int32_t count) override {
    // Takes at most limit_ minus the bytes already held, then returns a short count; bytes always
    // go on the end, whatever the position.
    const int32_t n = static_cast<int32_t>(std::min<size_t>(count, limit_ - bytes_.size()));
    bytes_.insert(bytes_.end(), static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + n);
    position_ += n;
    return n;
  }
  int64_t Seek(int64_t offset, TSeekOrigin origin) override {
    // The new position is offset added to 0, the current position or the size, chosen by origin,
    // and is returned.
    position_ = (origin == TSeekOrigin::soBeginning ? 0
                 : origin == TSeekOrigin::soCurrent ? position_
                                                    : bytes_.size()) +
                offset;
    return position_;
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  // With the default SIZE_MAX a write is never cut short.
  size_t limit_;
  int64_t position_ = 0;
};

TEST(Value, KeepsItsTypeAndConvertsOnTheWayInAndOut) {
  TVTRVariant integer(bdtInteger);
  integer.SetAsString("42");
  EXPECT_EQ(bdtInteger, integer.DataType());
  EXPECT_EQ(42, integer.GetAsInteger());
  EXPECT_EQ("42", integer.GetAsString());
  // Text that does not parse as an integer raises, and the value's type stays bdtInteger.
  EXPECT_EQ(30051, NativeErrorOf([&] { integer.SetAsString("4x"); }));

  TVTRVariant text(bdtString);
  text.SetAsInteger(-7);
  EXPECT_EQ("-7", text.GetAsString());
  // Size counts the terminating zero byte, so "-7" is 2 characters plus 1, while GetStringLength
  // gives just the 2 characters.
  EXPECT_EQ(3, text.Size());
  EXPECT_EQ(2, text.GetStringLength());

  TVTRVariant untyped;
  untyped.SetAsDouble(2.5);
  EXPECT_EQ(bdtDouble, untyped.DataType());
  // An untyped value takes the type of its first setter; 2.5 then reads as the integer 2.
  EXPECT_EQ(2, untyped.GetAsInteger());
}

TEST(Value, EmptyTextLeavesTheValueNull) {
  TVTRVariant text(bdtString);
  text.SetAsString("abc");
  // Empty text is not stored as a zero-length string: the value turns NULL and keeps bdtString.
  text.SetAsString("");
  EXPECT_TRUE(text.IsNull());
  // A NULL text reports length -1, and reading it as a string raises.
  EXPECT_EQ(-1, text.GetStringLength());
  EXPECT_EQ(30016, NativeErrorOf([&] { text.GetAsString(); }));
  TVTRVariant wide(bdtWideString);
  wide.SetAsWideString(u"");
  EXPECT_TRUE(wide.IsNull());
}

// However a value comes to an empty text, it is NULL of the text's type.
TEST(Value, AnEmptyTextFromABufferOrAConversionIsNullToo) {
  // Both buffers begin with a zero, so their text is empty: 4 bytes are four chars, and 8 bytes
  // are four char16_t units.
  static const char ansi[] = "\0ab";
  static const char16_t wide[] = u"\0ab";
  struct Case {
    const char* what;
    std::function<void(TVTRVariant&)> set;
    TVTRBaseDataType type;
  };
  const std::vector<Case> cases = {
      {"copied", [](TVTRVariant& v) { v.SetBuffer(ansi, 4, bdtString, TVTRBufferMode::Copy); }, bdtString},
      {"borrowed", [](TVTRVariant& v) { v.SetBuffer(ansi, 4, bdtString, TVTRBufferMode::Borrow); }, bdtString},
      {"fixed", [](TVTRVariant& v) { v.SetBuffer(ansi, 4, bdtFixedChar, TVTRBufferMode::Borrow); }, bdtFixedChar},
      {"wide", [](TVTRVariant& v) { v.SetBuffer(wide, 8, bdtWideString, TVTRBufferMode::Copy); }, bdtWideString},
      {"cast from a time of midnight",
       [](TVTRVariant& v) {
         v.Clear(bdtTime);
         v.SetAsMilliseconds(0);
         // The test expects a midnight time to convert to empty text, so the cast leaves a NULL
         // string.
         v.CastTo(bdtString);
       },
       bdtString},
      {"a time of midnight set into a text",
       [](TVTRVariant& v) {
         v.Clear(bdtString);
         const int32_t midnight = 0;
         v.SetAsTyped(&midnight, bdtTime);
       },
       bdtString},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVTRVariant value;
    // Every case starts from a non-NULL integer, so the checks show that the setter both nulls the
    // value and switches its type.
    value.SetAsInteger(7);
    c.set(value);
    EXPECT_TRUE(value.IsNull());
    EXPECT_EQ(value.DataType(), c.type);
  }
}

// Text set over a value reuses only a buffer of its own with room for it and
// not much more, and reads the new text (to its first zero byte) before the
// old goes.
TEST(Value, TextSetOverAValueIsThatTextInABufferOfItsOwn) {
  char lender[] = "abc";
  struct Case {
    const char* what;
    std::function<void(TVTRVariant&)> before;
    std::function<std::string_view(const TVTRVariant&)> text;
    std::string expected;
    bool same_buffer;
  };
  const auto owned = [](const char* text) { return [text](TVTRVariant& value) { value.SetAsString(text); }; };
  const auto fixed = [](std::string_view text) { return [text](const TVTRVariant&) { return text; }; };
  // Sizes include the zero byte. "abc" to "xyz" is 4 into 4 and is reused, and 7 bytes holding
  // "ab" (3) are reused. A 33-byte buffer is far too roomy for 3 bytes, so a new one is taken.
  const std::vector<Case> cases = {
      {"same size", owned("abc"), fixed("xyz"), "xyz", true},
      {"longer", owned("abc"), fixed("a longer text"), "a longer text", false},
      {"shorter", owned("abcdef"), fixed("ab"), "ab", true},
      {"far shorter", owned("a text of thirty-two characters."), fixed("ab"), "ab", false},
      {"shorter, then longer within the first", [&](TVTRVariant& value) {
         value.SetAsString("abcdef");
         value.SetAsString("ab");
       },
       fixed("abcde"), "abcde", true},
      {"over a borrowed text",
       [&](TVTRVariant& value) { value.SetBuffer(lender, 4, bdtString, TVTRBufferMode::Borrow); },
       fixed("xyz"), "xyz", false},
      {"to the first zero byte", owned("abc"), fixed(std::string_view("ab\0cd", 5)), "ab", true},
      {"its own bytes, same size", owned("abcd"),
       [](const TVTRVariant& value) { return std::string_view(reinterpret_cast<const char*>(value.Data()), 4); },
       "abcd", true},
      {"part of its own bytes", owned("abcd"),
       [](const TVTRVariant& value) { return std::string_view(reinterpret_cast<const char*>(value.Data()), 2); },
       "ab", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVTRVariant value(bdtString);
    c.before(value);
    const uint8_t* before = value.Data();
    value.SetAsString(c.text(value));
    EXPECT_EQ(value.GetAsString(), c.expected);
    // However the buffer was chosen, Size is the text plus exactly one zero byte.
    EXPECT_EQ(value.Size(), static_cast<int32_t>(c.expected.size()) + 1);
    EXPECT_FALSE(value.IsBorrowed());
    // A new buffer is taken while the old one is still held, so it is elsewhere.
    EXPECT_EQ(value.Data() == before, c.same_buffer);
  }
  EXPECT_STREQ(lender, "abc") << "a lender's bytes are never written";
  // A value with no type takes bdtString from SetAsString.
  TVTRVariant untyped;
  untyped.SetAsString("t");
  EXPECT_EQ(untyped.DataType(), bdtString);
  EXPECT_EQ(untyped.GetAsString(), "t");
}

TEST(Value, BorrowsOrCopiesBuffers) {
  int32_t stored = 5;
  TVTRVariant borrowed;
  // Borrow keeps a pointer to stored rather than its bytes, so later writes to stored show
  // through.
  borrowed.SetBuffer(&stored, 4, bdtInteger, TVTRBufferMode::Borrow);
  EXPECT_TRUE(borrowed.IsBorrowed());
  stored = 6;
  EXPECT_EQ(6, borrowed.GetAsInteger());
  // Arithmetic on a borrowed value takes its own buffer and leaves the lender alone.
  TVTRVariant one(bdtInteger);
  one.SetAsInteger(1);
  borrowed.Add(one);
  EXPECT_EQ(7, borrowed.GetAsInteger());
  EXPECT_EQ(6, stored);
  EXPECT_FALSE(borrowed.IsBorrowed());

  TVTRVariant copy;
  // true makes a deep copy, so setting borrowed to 100 afterwards must not reach copy.
  copy.Assign(borrowed, true);
  borrowed.SetAsInteger(100);
  EXPECT_EQ(7, copy.GetAsInteger());

  TVTRVariant reference;
  // false shares the source's buffer, as the equal Data pointers show.
  reference.Assign(copy, false);
  EXPECT_EQ(copy.Data(), reference.Data());

  int32_t target = 0;
  EXPECT_TRUE(copy.CopyToBuffer(&target, 4));
  EXPECT_EQ(7, target);
  // A 3-byte target is too small for the 4-byte integer and raises instead of writing part of it.
  EXPECT_EQ(20056, NativeErrorOf([&] { copy.CopyToBuffer(&target, 3); }));
  // A NULL integer given a negative size returns false rather than raising.
  EXPECT_FALSE(TVTRVariant(bdtInteger).CopyToBuffer(&target, -1));
}

// A copy into a value that owns a buffer of the source's size reuses that
// buffer: it still takes the source's type, null-ness and bytes, and stays
// its own when the source changes.
TEST(Value, ACopyOverAnOwnedValueIsTheSourcesOwnCopy) {
  const auto integer = [](int32_t n) {
    TVTRVariant value(bdtInteger);
    value.SetAsInteger(n);
    return value;
  };
  const auto single = [] {
    TVTRVariant value(bdtSingle);
    value.SetAsSingle(2.5f);
    return value;
  };
  const auto text = [] {
    TVTRVariant value(bdtString);
    value.SetAsString("abc");
    return value;
  };
  const auto null_integer = [] {
    TVTRVariant value(bdtInteger);
    value.SetAsInteger(9);
    value.SetNull();
    return value;
  };
  // source is a copy of each list element, so clearing and refilling it below cannot touch the
  // list.
  for (TVTRVariant source : {integer(8), single(), text(), null_integer()}) {
    SCOPED_TRACE(source.DataType());
    // The target owns 4 bytes, and each non-NULL source is also 4 bytes (integer, single, and
    // "abc" with its zero), so the buffer can be reused.
    TVTRVariant copy = integer(7);
    copy.Assign(source, true);
    EXPECT_EQ(copy.DataType(), source.DataType());
    ASSERT_EQ(copy.IsNull(), source.IsNull());
    if (source.IsNull()) continue;
    EXPECT_FALSE(copy.IsBorrowed());
    ASSERT_EQ(copy.Size(), source.Size());
    const std::vector<uint8_t> bytes(source.Data(), source.Data() + source.Size());
    EXPECT_EQ(std::vector<uint8_t>(copy.Data(), copy.Data() + copy.Size()), bytes);
    source.Clear();
    // Refilling the source after the copy shows that the copy shares no bytes with it.
    source.SetBuffer("zzzz", 4, copy.DataType(), TVTRBufferMode::Copy);
    EXPECT_EQ(std::vector<uint8_t>(copy.Data(), copy.Data() + copy.Size()), bytes);
  }
}

// A copy or a buffer's bytes go into the buffer a value owns while it has
// room for them and not much more; the value then holds exactly their size.
TEST(Value, BytesGoIntoTheOwnedBufferWhileItHasRoomAndNotMuchMore) {
  const auto text = [](int32_t characters) {
    TVTRVariant value(bdtString);
    value.SetAsString(std::string(static_cast<size_t>(characters), 'x'));
    return value;
  };
  const struct {
    int32_t held, written;
    bool same_buffer;
  } cases[] = {{5, 5, true}, {9, 5, true}, {5, 9, false}, {40, 5, false}, {3, 11, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.held << " over " << c.written);
    const TVTRVariant source = text(c.written);
    // Assign with a deep copy and a copied SetBuffer must make the same reuse choice.
    for (const bool by_copy : {true, false}) {
      TVTRVariant value = text(c.held);
      const uint8_t* before = value.Data();
      if (by_copy)
        value.Assign(source, true);
      else
        value.SetBuffer(source.Data(), source.Size(), bdtString, TVTRBufferMode::Copy);
      EXPECT_EQ(value.Data() == before, c.same_buffer);
      EXPECT_EQ(value.Size(), source.Size());
      EXPECT_EQ(value.GetAsString(), source.GetAsString());
      EXPECT_NE(value.Data(), source.Data());
    }
  }
}

// A number set over a value overwrites the buffer the value owns only when
// the value is of the number's own type: a NULL value becomes that number,
// a borrowed one takes a buffer of its own and leaves the lender alone, and
// a value of another type of the same size converts the number to its type.
TEST(Value, ANumberOverAValueIsWrittenInPlaceOnlyOverAnOwnedValueOfItsType) {
  int32_t lender = 7;
  const auto integer_then_null = [](TVTRVariant& value) {
    value.SetAsInteger(1);
    value.SetNull();
  };
  const struct {
    const char* what;
    std::function<void(TVTRVariant&)> before;
    TVTRBaseDataType type;
    bool in_place;
  } cases[] = {
      {"an owned integer", [](TVTRVariant& value) { value.SetAsInteger(1); }, bdtInteger, true},
      {"a NULL integer", integer_then_null, bdtInteger, true},
      {"a borrowed integer",
       [&](TVTRVariant& value) { value.SetBuffer(&lender, 4, bdtInteger, TVTRBufferMode::Borrow); },
       bdtInteger, false},
      {"a float of the same size", [](TVTRVariant& value) { value.SetAsSingle(1); }, bdtSingle, false},
      {"a date of the same size", [](TVTRVariant& value) { value.SetAsDayNumber(1); }, bdtDate, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TVTRVariant value(c.type);
    c.before(value);
    const uint8_t* before = value.Data();
    // 730000 is written over each earlier state; for the single and date cases it converts into
    // the value's type.
    value.SetAsInteger(730000);
    // A value of the type that never had a buffer converts as any does.
    TVTRVariant fresh(c.type);
    fresh.SetAsInteger(730000);
    EXPECT_EQ(value.DataType(), c.type);
    ASSERT_FALSE(value.IsNull());
    // Matching a fresh value byte for byte shows that writing in place leaves no stale bytes and
    // converts the same way.
    ASSERT_EQ(value.Size(), fresh.Size());
    EXPECT_EQ(std::memcmp(value.Data(), fresh.Data(), static_cast<size_t>(fresh.Size())), 0);
    // A buffer given back may be handed out again at the same address, so
    // only the value that kept its buffer is known by its address.
    if (c.in_place) EXPECT_EQ(value.Data(), before);
    EXPECT_FALSE(value.IsBorrowed());
  }
  EXPECT_EQ(lender, 7) << "a lender's bytes are never written";
}

// A value copied from one that borrows part of its own bytes reads them
// before it lets its buffer go.
TEST(Value, ACopyFromABorrowerOfItsOwnBytesReadsThemBeforeLettingThemGo) {
  TVTRVariant value(bdtString);
  value.SetAsString("abcde" + std::string(35, 'x'));
  TVTRVariant part;
  // part borrows the first five bytes of value's 41-byte buffer, with no terminating zero among
  // them.
  part.SetBuffer(value.Data(), 5, bdtString, TVTRBufferMode::Borrow);
  const std::string expected = part.GetAsString();
  // 41 bytes is far more room than 5 needs, so value takes a new buffer. It must copy part's bytes
  // out of the old buffer before releasing it, because part points there.
  value.Assign(part, true);
  EXPECT_FALSE(value.IsBorrowed());
  EXPECT_EQ(value.Size(), 5);
  EXPECT_EQ(value.GetAsString(), expected);
}

TEST(Value, StreamImageIsFieldByFieldLittleEndian) {
  TVTRVariant seven(bdtInteger);
  seven.SetAsInteger(7);
  ByteStream out;
  seven.SaveToStream(out);
  // Ten bytes: two leading bytes, then a size of 4 in four little-endian bytes, then 7 in four
  // little-endian bytes.
  EXPECT_EQ((std::vector<uint8_t>{0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00}), out.bytes());

  ByteStream null_out;
  TVTRVariant(bdtString).SaveToStream(null_out);
  // A NULL value writes only its two leading bytes, with no size and no data.
  EXPECT_EQ((std::vector<uint8_t>{0x03, 0xFF}), null_out.bytes());

  ByteStream in(out.bytes());
  TVTRVariant loaded(bdtString);
  // Loading replaces the target's type with the one in the image, and the NULL image below sets
  // bdtString back.
  loaded.LoadFromStream(in);
  EXPECT_EQ(bdtInteger, loaded.DataType());
  EXPECT_EQ(7, loaded.GetAsInteger());

  ByteStream null_in(null_out.bytes());
  loaded.LoadFromStream(null_in);
  EXPECT_TRUE(loaded.IsNull());
  EXPECT_EQ(bdtString, loaded.DataType());
}

TEST(Value, StreamFailuresRaiseTheirCodes) {
  const std::vector<uint8_t> image = {0x07, 0x00, 0x04, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00};
  const struct {
    size_t length;
    int32_t code;
  } reads[] = {{0, 10183}, {1, 10184}, {4, 10185}, {8, 10186}};
  for (const auto& r : reads) {
    ByteStream in(std::vector<uint8_t>(image.begin(), image.begin() + r.length));
    TVTRVariant value;
    EXPECT_EQ(r.code, NativeErrorOf([&] { value.LoadFromStream(in); })) << r.length;
  }
  // A damaged size larger than the stream allocates nothing.
  ByteStream huge({0x07, 0x00, 0xFF, 0xFF, 0xFF, 0x7F, 0x01});
  TVTRVariant value;
  EXPECT_EQ(10186, NativeErrorOf([&] { value.LoadFromStream(huge); }));

  TVTRVariant seven(bdtInteger);
  seven.SetAsInteger(7);
  const struct {
    size_t room;
    int32_t code;
  } writes[] = {{0, 10179}, {1, 10180}, {2, 10181}, {6, 10182}};
  for (const auto& w : writes) {
    ByteStream out({}, w.room);
    EXPECT_EQ(w.code, NativeErrorOf([&] { seven.SaveToStream(out); })) << w.room;
  }
}

}  // namespace

namespace {

// Shorthand for a non-NULL bdtInteger holding value.
TVTRVariant Integer(int32_t value) {
  TVTRVariant v(bdtInteger);
  v.SetAsInteger(value);
  return v;
}

// Shorthand for a non-NULL bdtString; as tested above, an empty argument would give NULL instead.
TVTRVariant Text(const char* value) {
  TVTRVariant v(bdtString);
  v.SetAsString(value);
  return v;
}

TEST(ValueArithmetic, NullOperandsAndPromotion) {
  TVTRVariant ab = Text("ab");
  // A NULL operand leaves a text unchanged but makes a numeric sum or product NULL, and a NULL
  // receiver takes the other operand.
  ab.Add(TVTRVariant(bdtInteger));
  EXPECT_EQ("ab", ab.GetAsString());
  TVTRVariant five = Integer(5);
  five.Add(TVTRVariant(bdtInteger));
  EXPECT_TRUE(five.IsNull());
  TVTRVariant null(bdtInteger);
  null.Add(Integer(5));
  EXPECT_EQ(5, null.GetAsInteger());
  TVTRVariant product = Integer(5);
  product.Multiply(TVTRVariant(bdtInteger));
  EXPECT_TRUE(product.IsNull());

  TVTRVariant concat = Text("n=");
  // Text plus a number appends the number's text, and a number plus text also becomes text: 7 then
  // "1" gives "71".
  concat.Add(Integer(7));
  EXPECT_EQ("n=7", concat.GetAsString());
  TVTRVariant mixed = Integer(7);
  mixed.Add(Text("1"));
  EXPECT_EQ(bdtString, mixed.DataType());
  EXPECT_EQ("71", mixed.GetAsString());

  TVTRVariant real = Integer(3);
  TVTRVariant half(bdtDouble);
  half.SetAsDouble(0.5);
  // An integer times a double promotes the receiver to bdtDouble: 3 × 0.5 = 1.5.
  real.Multiply(half);
  EXPECT_EQ(bdtDouble, real.DataType());
  EXPECT_EQ(1.5, real.GetAsDouble());
}

TEST(ValueArithmetic, WorksInTheWidthOfTheType) {
  TVTRVariant small(bdtShortInt);
  small.SetAsShortInt(100);
  TVTRVariant more(bdtShortInt);
  more.SetAsShortInt(27);
  // 100 + 27 = 127 still fits bdtShortInt, while 100 + 28 raises in the overflow test below.
  small.Add(more);
  EXPECT_EQ(bdtShortInt, small.DataType());
  EXPECT_EQ(127, small.GetAsShortInt());

  TVTRVariant quotient = Integer(7);
  quotient.Divide(Integer(2));
  // Integer division truncates toward zero: 7/2 = 3 and -7/2 = -3.
  EXPECT_EQ(3, quotient.GetAsInteger());
  TVTRVariant negative = Integer(-7);
  negative.Divide(Integer(2));
  EXPECT_EQ(-3, negative.GetAsInteger());

  TVTRVariant stamp(bdtDateTime);
  stamp.SetAsTimeStamp({10, 80000000});
  TVTRVariant other(bdtDateTime);
  other.SetAsTimeStamp({1, 10000000});
  // The day and millisecond parts add with a carry. 80000000 + 10000000 = 90000000 ms, which
  // exceeds a day of 86400000. That leaves 3600000 ms, and the days are 10 + 1 + 1 = 12.
  stamp.Add(other);
  EXPECT_EQ((TVTRTimeStamp{12, 3600000}), stamp.GetAsTimeStamp());

  TVTRVariant yes(bdtLogical);
  yes.SetAsLogical(false);
  TVTRVariant no(bdtLogical);
  no.SetAsLogical(true);
  yes.Multiply(no);
  EXPECT_TRUE(yes.GetAsLogical());
}

TEST(ValueArithmetic, IntegerResultsOutsideTheirTypeRaiseInsteadOfWrapping) {
  const auto value = [](TVTRBaseDataType type, int64_t number) {
    TVTRVariant v(type);
    v.SetAsLargeInt(number);
    return v;
  };
  constexpr int64_t kLargest = std::numeric_limits<int64_t>::max();
  const struct {
    TVTRBaseDataType type;
    int64_t a, b;
    bool multiply;
  } cases[] = {
      {bdtShortInt, 100, 28, false},     {bdtShortInt, -100, -29, false},
      {bdtSmallInt, 200, 200, true},     {bdtInteger, 2147483647, 1, false},
      {bdtInteger, 65536, 65536, true},  {bdtLargeInt, kLargest, 1, false},
      {bdtLargeInt, kLargest, 2, true},  {bdtByte, 200, 56, false},
      {bdtWord, 256, 256, true},         {bdtCardinal, 4294967295, 1, false},
      {bdtCardinal, 65536, 65536, true},
  };
  // Each row lands one step past its type's range, for example 100 + 28 = 128, 200 × 200 = 40000,
  // 256 × 256 = 65536 and 65536 × 65536 = 2^32.
  for (const auto& c : cases) {
    TVTRVariant a = value(c.type, c.a);
    const TVTRVariant b = value(c.type, c.b);
    if (c.multiply)
      EXPECT_THROW(a.Multiply(b), EIntOverflow) << int{c.type} << ": " << c.a << " * " << c.b;
    else
      EXPECT_THROW(a.Add(b), EIntOverflow) << int{c.type} << ": " << c.a << " + " << c.b;
  }
  // Results exactly at the limit are kept: 200 + 55 = 255 for a byte, and -max - 1 gives the int64
  // minimum.
  TVTRVariant edge = value(bdtByte, 200);
  edge.Add(value(bdtByte, 55));
  EXPECT_EQ(255, edge.GetAsByte());
  TVTRVariant lowest = value(bdtLargeInt, -kLargest);
  lowest.Add(value(bdtLargeInt, -1));
  EXPECT_EQ(std::numeric_limits<int64_t>::min(), lowest.GetAsLargeInt());
}

TEST(ValueArithmetic, DivisionFailuresRaise30128) {
  // Integer, cardinal and double division by zero, and 0/0, all raise EVTRException with 30128;
  // only the message tells them apart.
  const struct {
    TVTRBaseDataType type;
    double dividend;
    const char* message;
  } cases[] = {
      {bdtInteger, 7, "Division error: Division by zero - Native error: 30128"},
      {bdtCardinal, 7, "Division error: Division by zero - Native error: 30128"},
      {bdtDouble, 7, "Division error: Floating point division by zero - Native error: 30128"},
      {bdtDouble, 0, "Division error: Invalid floating point operation - Native error: 30128"},
  };
  for (const auto& c : cases) {
    TVTRVariant a(c.type), zero(c.type);
    // SetAsDouble converts 7 or 0 into each row's own type.
    a.SetAsDouble(c.dividend);
    zero.SetAsDouble(0);
    try {
      a.Divide(zero);
      ADD_FAILURE() << int{c.type};
    } catch (const EVTRException& e) {
      EXPECT_STREQ(c.message, e.what());
    }
  }
  TVTRVariant smallest = Integer(std::numeric_limits<int32_t>::min());
  // The int32 minimum divided by -1 has no int32 result, so it raises the same code as division by
  // zero.
  EXPECT_EQ(30128, NativeErrorOf([&] { smallest.Divide(Integer(-1)); }));
  TVTRVariant text = Text("a");
  // Text has no division or multiplication and a blob has no addition; each raises its own code.
  EXPECT_EQ(30127, NativeErrorOf([&] { text.Divide(Text("b")); }));
  EXPECT_EQ(30126, NativeErrorOf([&] { text.Multiply(Text("b")); }));
  TVTRVariant blob;
  blob.SetBuffer("x", 1, bdtBlob, TVTRBufferMode::Copy);
  EXPECT_EQ(30124, NativeErrorOf([&] { blob.Add(Integer(1)); }));
}

TEST(ValueArithmetic, NegatesNumbersAndInvertsLogicals) {
  TVTRVariant v = Integer(5);
  v.Negate();
  EXPECT_EQ(-5, v.GetAsInteger());
  TVTRVariant lowest(bdtShortInt);
  lowest.SetAsShortInt(-128);
  // The shortint minimum negated reads back as -128, whereas the int32 minimum raises below.
  lowest.Negate();
  EXPECT_EQ(-128, lowest.GetAsShortInt());
  TVTRVariant byte(bdtByte);
  byte.SetAsByte(1);
  // An unsigned byte 1 negates to 255, yet a cardinal 1 raises.
  byte.Negate();
  EXPECT_EQ(255, byte.GetAsByte());
  TVTRVariant logical(bdtLogical);
  logical.SetAsLogical(false);
  logical.Negate();
  EXPECT_TRUE(logical.GetAsLogical());
  TVTRVariant smallest = Integer(std::numeric_limits<int32_t>::min());
  EXPECT_THROW(smallest.Negate(), EIntOverflow);
  TVTRVariant cardinal(bdtCardinal);
  cardinal.SetAsCardinal(1);
  EXPECT_THROW(cardinal.Negate(), EIntOverflow);
  TVTRVariant text = Text("a");
  EXPECT_EQ(30123, NativeErrorOf([&] { text.Negate(); }));
  TVTRVariant null(bdtInteger);
  // Negating NULL leaves it NULL without raising.
  null.Negate();
  EXPECT_TRUE(null.IsNull());
}

TEST(ValueCompare, MapsNullsUnlessRaw) {
  const TVTRVariant null_a(bdtInteger), null_b(bdtInteger);
  // raw_result exposes the NULL outcomes; without it two NULLs are equal and a NULL sorts below
  // any value.
  EXPECT_EQ(crBothNull, null_a.Compare(null_b, {.raw_result = true}));
  EXPECT_EQ(crEqual, null_a.Compare(null_b, {}));
  EXPECT_EQ(crLess, null_a.Compare(Integer(1), {}));
  EXPECT_EQ(crFirstNull, null_a.Compare(Integer(1), {.raw_result = true}));
  EXPECT_EQ(crGreater, Integer(1).Compare(null_a, {}));
  // With partial_key, "AB" matches "ABC" as a prefix; without it the longer text is greater.
  EXPECT_EQ(crEqual, Text("ABC").Compare(Text("AB"), {.partial_key = true}));
  EXPECT_EQ(crGreater, Text("ABC").Compare(Text("AB"), {}));
  EXPECT_EQ(crEqual, Text("abc").Compare(Text("ABC"), {.case_insensitive = true}));
  EXPECT_NE(crEqual, Text("abc").Compare(Text("ABC"), {}));
  // The flags combine: prefix, case folding and a raw result together still give crEqual for
  // non-NULL operands.
  EXPECT_EQ(crEqual, Text("ab").Compare(Text("AB"),
                                        {.raw_result = true, .case_insensitive = true, .partial_key = true}));
}

TEST(ValueCast, ConvertsInPlace) {
  TVTRVariant memo;
  memo.SetBuffer("abc", 3, bdtMemo, TVTRBufferMode::Copy);
  // A 3-byte memo with no terminator becomes a 4-byte string that has one.
  memo.CastTo(bdtString);
  EXPECT_EQ(4, memo.Size());
  EXPECT_EQ("abc", memo.GetAsString());

  TVTRVariant number = Text("12.5");
  number.CastTo(bdtDouble);
  EXPECT_EQ(12.5, number.GetAsDouble());
  TVTRVariant logical(bdtLogical);
  logical.SetAsLogical(true);
  // CastTo raises for a conversion it lacks, while SetDataType switches the type and drops the
  // value to NULL.
  EXPECT_EQ(30052, NativeErrorOf([&] { logical.CastTo(bdtDate); }));
  logical.SetDataType(bdtDate);
  EXPECT_TRUE(logical.IsNull());
  EXPECT_EQ(bdtDate, logical.DataType());

  TVTRVariant date(bdtDate);
  date.SetAsDate(EncodeDate(2007, 3, 5));
  // Dates read as text day/month/year with a two-digit day and month.
  EXPECT_EQ("05/03/2007", date.GetAsString());
  EXPECT_EQ(732740, date.GetAsDayNumber());
  TVTRVariant when(bdtDateTime);
  when.SetAsDateTime(ComposeDateTime(EncodeDate(1, 1, 1), EncodeTime(23, 59, 59, 999)));
  // The first day encodes as day 1, and 23:59:59.999 is 86399999 ms, one short of a full day.
  EXPECT_EQ((TVTRTimeStamp{1, 86399999}), when.GetAsTimeStamp());
  EXPECT_EQ(ComposeDateTime(EncodeDate(1, 1, 1), EncodeTime(23, 59, 59, 999)), when.GetAsDateTime());
  TVTRVariant extended(bdtExtended);
  extended.SetAsExtended(1.0L / 3);
  EXPECT_EQ(1.0L / 3, extended.GetAsExtended());
  // An extended value takes 10 bytes.
  EXPECT_EQ(10, extended.Size());
}

TEST(ValueVariantBridge, MapsThePlatformTypes) {
  const struct {
    Variant in;
    TVTRBaseDataType type;
    uint16_t out_type;
  } cases[] = {
      {Variant::SmallInt(-3), bdtSmallInt, Variant::varSmallint},
      {Variant(7), bdtInteger, Variant::varInteger},
      {Variant(int64_t{1} << 40), bdtLargeInt, Variant::varInt64},
      {Variant::ShortInt(-1), bdtShortInt, Variant::varShortInt},
      {Variant::Byte(200), bdtByte, Variant::varByte},
      {Variant::Word(60000), bdtWord, Variant::varWord},
      {Variant::LongWord(4000000000u), bdtCardinal, Variant::varLongWord},
      {Variant::Single(0.5f), bdtSingle, Variant::varDouble},
      {Variant(2.25), bdtDouble, Variant::varDouble},
      {Variant::Currency(12.5), bdtCurrency, Variant::varDouble},
      {Variant::Date(EncodeDate(2007, 3, 5) + 0.5), bdtDateTime, Variant::varDate},
      {Variant(true), bdtLogical, Variant::varBoolean},
      {Variant("abc"), bdtString, Variant::varString},
      {Variant(std::u16string(u"\u0E01")), bdtWideString, Variant::varOleStr},
  };
  // Single and Currency come back as varDouble, so the round trip is checked on the values' text
  // rather than their kinds.
  for (const auto& c : cases) {
    TVTRVariant value;
    value.SetAsVariant(c.in);
    EXPECT_EQ(c.type, value.DataType()) << c.in.VarType();
    const Variant out = value.GetAsVariant();
    EXPECT_EQ(c.out_type, out.VarType()) << c.in.VarType();
    EXPECT_EQ(c.in.AsString(), out.AsString()) << c.in.VarType();
  }
  TVTRVariant value(bdtInteger);
  // A platform NULL loads as NULL and reads back as a platform NULL.
  value.SetAsVariant(Variant::Null());
  EXPECT_TRUE(value.GetAsVariant().IsNull());
  // An array variant and a memo value have no mapping and raise, while a blob comes back as a byte
  // array.
  EXPECT_EQ(30113, NativeErrorOf([&] { value.SetAsVariant(Variant::Array({Variant(1)})); }));
  TVTRVariant memo;
  memo.SetBuffer("m", 1, bdtMemo, TVTRBufferMode::Copy);
  EXPECT_EQ(30114, NativeErrorOf([&] { memo.GetAsVariant(); }));
  TVTRVariant blob;
  blob.SetBuffer("\x01\x02", 2, bdtBlob, TVTRBufferMode::Copy);
  EXPECT_EQ((std::vector<uint8_t>{1, 2}), blob.GetAsVariant().ByteArray());
}

TEST(SQLParam, IsANamedValue) {
  TVTRSQLParam param;
  // A fresh parameter has no type until a setter gives it one.
  EXPECT_EQ(bdtUnknown, param.DataType());
  param.SetName("amount");
  param.SetAsCurrency(12.5);
  EXPECT_EQ("amount", param.Name());
  EXPECT_EQ(bdtCurrency, param.DataType());
  // The copy holds the same currency value in a buffer of its own, as the differing Data pointers
  // show.
  TVTRSQLParam copy = param;
  EXPECT_EQ(12.5, copy.GetAsCurrency());
  EXPECT_NE(param.Data(), copy.Data());
}

}  // namespace
