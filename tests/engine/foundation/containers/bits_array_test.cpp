/*
 * Checks TVTRBitsArray against a plain vector<bool> kept beside it. Helpers fill both from the
 * same random flags and then compare the size, both counting methods and every bit. Hex helpers
 * write and read the stream image, which the cases pin as a 4-byte size, then a 4-byte set count,
 * then the bits packed low bit first. A long random run mixes resizes, set-all, clear and
 * single-bit writes, and checks the count and the FindNext searches after each step. Other cases
 * pin the error codes for bad indexes, short writes and damaged images, and check that a failed
 * load leaves the map as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/VTRExcept.h"
#include "engine/foundation/VTRStreams.h"
#include "engine/foundation/VTRTypes.h"

namespace {

// The reference: a plain vector of flags, scanned one by one.
using Model = std::vector<bool>;

// The expected value for both SetBitsCount and CountSetBits, so a kept count and a recount must
// agree with a scan.
int32_t ModelCount(const Model& model) {
  return static_cast<int32_t>(std::count(model.begin(), model.end(), true));
}

// The size is asserted first, so the bit loop never reads past the map. The ASSERT inside the loop
// ends the helper at the first differing bit, and `<< i` reports its position.
void ExpectSame(const TVTRBitsArray& bits, const Model& model) {
  ASSERT_EQ(bits.Size(), static_cast<int32_t>(model.size()));
  EXPECT_EQ(bits.SetBitsCount(), ModelCount(model));
  EXPECT_EQ(bits.CountSetBits(), ModelCount(model));
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(bits.GetBit(static_cast<int32_t>(i)), model[i]) << i;
}

// Each flag is set on its own with probability `density`, so 0.0 gives all clear and 1.0 all set.
// A fixed seed in the caller makes every run draw the same flags, so a failure repeats.
Model RandomModel(std::mt19937& random, int32_t size, double density) {
  std::bernoulli_distribution set(density);
  Model model(static_cast<size_t>(size));
  for (size_t i = 0; i < model.size(); ++i) model[i] = set(random);
  return model;
}

// SetSize comes first so every index is in range for SetBit. Every bit is written, the false ones
// too, so whatever the map held before does not matter.
void Fill(TVTRBitsArray& bits, const Model& model) {
  bits.SetSize(static_cast<int32_t>(model.size()));
  for (size_t i = 0; i < model.size(); ++i) bits.SetBit(static_cast<int32_t>(i), model[i]);
}

// Two lowercase digits per byte, high nibble first, in memory order; the bytes 0x09 0x00 give
// "0900".
std::string Hex(const void* data, int64_t size) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (int64_t i = 0; i < size; ++i) {
    const auto byte = static_cast<const uint8_t*>(data)[i];
    text += kDigits[byte >> 4];
    text += kDigits[byte & 15];
  }
  return text;
}

// The image as "size count byte byte ...", in hex.
std::string ImageOf(const TVTRBitsArray& bits) {
  // Reads the first 8 bytes as two groups without checking the length; every image saved here has
  // them, even the empty one. A little-endian size of 9 prints as "09000000".
  TVTRMemoryStream stream;
  bits.SaveToStream(stream);
  const auto* bytes = static_cast<const uint8_t*>(stream.Memory());
  std::string text = Hex(bytes, 4) + " " + Hex(bytes + 4, 4);
  for (int64_t i = 8; i < stream.Size(); ++i) text += " " + Hex(bytes + i, 1);
  return text;
}

// Writes the bytes of a hex text (spaces ignored) and rewinds the stream.
void PutHex(TStream& stream, std::string hex) {
  // Spaces only group the digits for reading; the rest is parsed two digits at a time in base 16.
  std::erase(hex, ' ');
  for (size_t i = 0; i < hex.size(); i += 2) {
    const auto byte = static_cast<uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16));
    stream.WriteBuffer(&byte, 1);
  }
  // Rewinds so LoadFromStream reads the image from its first byte.
  stream.SetPosition(0);
}

// Fails the test when the statement returns normally. Only EVTRException is caught, and its
// NativeError must equal the code; any other exception type propagates and fails the test.
#define EXPECT_ENGINE_CODE(statement, code)          \
  try {                                              \
    statement;                                       \
    ADD_FAILURE() << #statement " raised nothing";   \
  } catch (const EVTRException& e) {                 \
    EXPECT_EQ(e.NativeError(), code) << e.Message(); \
  }

// 9 bits take (9 + 7) / 8 = 2 bytes. Bit 8 is bit 0 of the second byte, so the bytes are "00 01",
// and the set count is 1. An empty map writes the two header fields and nothing else.
TEST(BitsArray, NineBitsWithBitEightStreamAsSizeCountAndTwoBytes) {
  TVTRBitsArray bits;
  bits.SetSize(9);
  bits.SetBit(8, true);
  EXPECT_EQ(ImageOf(bits), "09000000 01000000 00 01");

  TVTRBitsArray empty;
  EXPECT_EQ(ImageOf(empty), "00000000 00000000");
}

TEST(BitsArray, StreamImagesRoundTrip) {
  std::mt19937 random(11);
  for (int32_t size : {0, 1, 7, 8, 63, 64, 65, 1000}) {
    const Model model = RandomModel(random, size, 0.4);
    TVTRBitsArray saved;
    Fill(saved, model);
    TVTRMemoryStream stream;
    saved.SaveToStream(stream);
    // 8 header bytes plus one byte per started group of 8 bits; 65 bits give 8 + 9 = 17.
    EXPECT_EQ(stream.Size(), 8 + (size + 7) / 8);
    stream.SetPosition(0);
    TVTRBitsArray loaded;
    // The target starts with 3 set bits, so the load must replace the size, the contents and the
    // count, not add to them.
    loaded.SetSize(3);
    loaded.SetAllBits();
    loaded.LoadFromStream(stream);
    ExpectSame(loaded, model);
  }
}

// The searches look only between the bounds the map keeps of its set bits,
// and a cleared map keeps its memory: every change must leave the bounds
// around every set bit and clear what a later growth shows.
TEST(BitsArray, CountAndSearchesStayRightThroughEveryChange) {
  std::mt19937 random(5);
  TVTRBitsArray bits;
  Model model;
  // The reference search starts one step past `from` in the chosen direction, clamped into the
  // array. From -1 forward it starts at 0; from size backward it starts at size - 1. It answers -1
  // when no set bit lies that way.
  const auto nearest = [&](int32_t from, bool forward) {
    const auto size = static_cast<int32_t>(model.size());
    for (int32_t p = forward ? std::max(from + 1, 0) : std::min(from - 1, size - 1); p >= 0 && p < size;
         p += forward ? 1 : -1)
      if (model[static_cast<size_t>(p)]) return p;
    return -1;
  };
  for (int step = 0; step < 6000; ++step) {
    // 0 resizes, 1 sets all, 2 clears. Among 3..29, even actions set one bit and odd ones clear
    // it, so single writes are about half sets and half clears.
    const int action = std::uniform_int_distribution<int>(0, 29)(random);
    if (action == 0) {
      const int32_t size = std::uniform_int_distribution<int32_t>(0, 300)(random);
      bits.SetSize(size);
      // The model grows with false flags, which is what the map must show after growth, even after
      // an earlier SetAllBits or Clear.
      model.resize(static_cast<size_t>(size), false);
    } else if (action == 1) {
      bits.SetAllBits();
      model.assign(model.size(), true);
    } else if (action == 2) {
      bits.Clear();
      model.clear();
    } else if (!model.empty()) {
      const auto n =
          std::uniform_int_distribution<int32_t>(0, static_cast<int32_t>(model.size()) - 1)(random);
      const bool value = action % 2 == 0;
      bits.SetBit(n, value);
      model[static_cast<size_t>(n)] = value;
    }
    ASSERT_EQ(bits.SetBitsCount(), ModelCount(model)) << "step " << step;
    // `from` runs from -1 to size, so both just-out-of-range ends are searched from too.
    const auto from = std::uniform_int_distribution<int32_t>(-1, static_cast<int32_t>(model.size()))(random);
    for (const bool forward : {true, false}) {
      for (const bool from_start : {true, false}) {
        // With from_start true, FindNext is expected to ignore `from` and begin at the matching
        // end of the map; the reference gets -1 or size to do the same.
        const int32_t start = from_start ? (forward ? -1 : static_cast<int32_t>(model.size())) : from;
        const int32_t expected = nearest(start, forward);
        // Position is only compared when a bit is found; what a miss leaves in it is not checked.
        int32_t position = -7;
        ASSERT_EQ(bits.FindNext(from_start, forward, position, from), expected >= 0)
            << "step " << step << " from " << start << (forward ? " forward" : " backward");
        if (expected >= 0) {
          ASSERT_EQ(position, expected) << "step " << step;
        }
      }
    }
    // The full comparison reads every bit, so it runs only every 50 steps; the count and the
    // searches are checked every step.
    if (step % 50 == 0) ExpectSame(bits, model);
  }
}

// After SetAllBits on 9 bits, growth to 70 must leave bits 9 to 69 clear and the count at 9.
TEST(BitsArray, GrowingAfterSetAllBitsAddsOnlyClearBits) {
  TVTRBitsArray bits;
  bits.SetSize(9);
  bits.SetAllBits();
  bits.SetSize(70);
  Model model(70, false);
  std::fill_n(model.begin(), 9, true);
  ExpectSame(bits, model);
}

TEST(BitsArray, LookupsAgreeWithANaiveScan) {
  std::mt19937 random(3);
  // Densities 0 and 1 give maps with no set bit and with every bit set, the edge cases of every
  // lookup.
  for (const int32_t size : {1, 9, 64, 130, 1000}) {
    for (const double density : {0.0, 0.05, 0.5, 0.97, 1.0}) {
      const Model model = RandomModel(random, size, density);
      TVTRBitsArray bits;
      Fill(bits, model);
      SCOPED_TRACE(testing::Message() << "size " << size << " density " << density);

      std::vector<int32_t> set_positions;
      for (int32_t i = 0; i < size; ++i)
        if (model[static_cast<size_t>(i)]) set_positions.push_back(i);
      for (size_t n = 0; n < set_positions.size(); ++n) {
        // SetBitPosition(n) gives the position of the nth set bit, counting from 0, and
        // SetBitOrdinal is its inverse.
        ASSERT_EQ(bits.SetBitPosition(static_cast<int32_t>(n)), set_positions[n]);
        ASSERT_EQ(bits.SetBitOrdinal(set_positions[n]), static_cast<int32_t>(n));
      }
      // For any position p, SetBitOrdinal gives the number of set bits in 0..p minus one, whether
      // or not p itself is set. With bits 3 and 7 set, p = 2 gives -1 and p = 5 gives 0.
      for (int32_t p = 0, before = 0; p < size; ++p) {
        before += model[static_cast<size_t>(p)];
        ASSERT_EQ(bits.SetBitOrdinal(p), before - 1) << p;
      }

      for (const bool value : {true, false}) {
        // FindFirst looks for either value, so the first clear bit is searched for too.
        const auto first = std::find(model.begin(), model.end(), value);
        int32_t position = -7;
        ASSERT_EQ(bits.FindFirst(value, position), first != model.end());
        if (first != model.end()) {
          EXPECT_EQ(position, first - model.begin());
        }
      }

      const auto next = [&](int32_t from, bool forward) {
        if (forward) {
          for (int32_t p = std::max(from + 1, 0); p < size; ++p)
            if (model[static_cast<size_t>(p)]) return p;
        } else {
          for (int32_t p = std::min(from - 1, size - 1); p >= 0; --p)
            if (model[static_cast<size_t>(p)]) return p;
        }
        return -1;
      };
      // `from` goes two past each end, so the clamping of starts out of range is checked in both
      // directions.
      for (int32_t from = -2; from <= size + 1; ++from) {
        for (const bool forward : {true, false}) {
          int32_t position = -7;
          const int32_t expected = next(from, forward);
          ASSERT_EQ(bits.FindNext(false, forward, position, from), expected >= 0) << from << forward;
          if (expected >= 0) {
            ASSERT_EQ(position, expected) << from << forward;
          }
        }
      }
      const int32_t first = set_positions.empty() ? -1 : set_positions.front();
      const int32_t last = set_positions.empty() ? -1 : set_positions.back();
      for (const auto& [forward, expected] : {std::pair{true, first}, std::pair{false, last}}) {
        int32_t position = -7;
        // With from_start true, 12345 is far out of range and must be ignored: forward answers the
        // first set bit, backward the last.
        ASSERT_EQ(bits.FindNext(true, forward, position, 12345), expected >= 0);
        if (expected >= 0) {
          EXPECT_EQ(position, expected);
        }
      }
    }
  }
}

TEST(BitsArray, PositionAndOrdinalOfASmallMap) {
  TVTRBitsArray bits;
  bits.SetSize(10);
  bits.SetBit(3, true);
  bits.SetBit(7, true);
  EXPECT_EQ(bits.SetBitPosition(0), 3);
  EXPECT_EQ(bits.SetBitPosition(1), 7);
  EXPECT_EQ(bits.SetBitOrdinal(7), 1);
  // Shrinking to 5 drops bit 7, so the count falls from 2 to 1.
  bits.SetSize(5);
  EXPECT_EQ(bits.SetBitsCount(), 1);
}

TEST(BitsArray, OutOfRangeRequestsRaiseTheirCodes) {
  TVTRBitsArray bits;
  bits.SetSize(9);
  bits.SetBit(2, true);
  // Each method raises its own code; reading at 9 and at -1 both fail with the read code.
  EXPECT_ENGINE_CODE(bits.GetBit(9), 10394);
  EXPECT_ENGINE_CODE(bits.GetBit(-1), 10394);
  EXPECT_ENGINE_CODE(bits.SetBit(9, true), 10395);
  EXPECT_ENGINE_CODE(bits.SetBitPosition(1), 10428);
  EXPECT_ENGINE_CODE(bits.SetBitOrdinal(9), 10429);
  // A negative size raises std::invalid_argument, not an engine exception.
  EXPECT_THROW(bits.SetSize(-1), std::invalid_argument);
  try {
    bits.GetBit(12);
  } catch (const EVTRException& e) {
    // The message names the index, the size and the native code.
    EXPECT_EQ(e.Message(), "Invalid bit no = 12, number of bits = 9 - Native error: 10394");
  }
}

// A stream that takes at most `room` bytes.
class ShortStream : public TVTRMemoryStream {
 public:
  // Accepts only the bytes that fit before position room_, so a write can take fewer than `count`.
  // With room 6 at position 4, a 4-byte write takes clamp(2, 0, 4) = 2.
  explicit ShortStream(int32_t room) : room_(room) {}
  int32_t Write(const void* buffer, int32_t count) override {
    const int32_t n = std::clamp<int32_t>(room_ - static_cast<int32_t>(Position()), 0, count);
    return TVTRMemoryStream::Write(buffer, n);
  }

 private:
  int32_t room_;
};

TEST(BitsArray, ShortWritesRaiseTheCodeOfTheField) {
  TVTRBitsArray bits;
  bits.SetSize(20);
  // 20 bits take 3 bytes. Room 0 cuts the size field, room 6 cuts the count field after 2 of its 4
  // bytes, and room 9 cuts the bits after 1 of their 3 bytes; each field raises its own code.
  for (const auto& [room, code] : {std::pair{0, 10398}, {6, 10427}, {9, 10400}}) {
    ShortStream stream(room);
    EXPECT_ENGINE_CODE(bits.SaveToStream(stream), code);
  }
}

TEST(BitsArray, DamagedImagesRaiseTheirCodesAndChangeNothing) {
  struct Case {
    const char* what;
    std::string hex;
    int32_t code;
  };
  // Fields are little-endian; 0a000000 is a count of 10 set bits claimed for a 9-bit map.
  const Case cases[] = {
      {"short size", "09 00", 10401},
      {"no set count", "09000000", 10426},
      {"short set count", "09000000 01", 10426},
      {"negative size", "ffffffff 00000000", 10401},
      {"negative set count", "09000000 ffffffff", 10426},
      {"more set bits than bits", "09000000 0a000000 ff ff", 10426},
      {"set count unlike the bits", "09000000 02000000 00 01", 10426},
      {"short bits", "09000000 01000000 00", 10402},
      {"huge size, no bits", "ffffff7f 00000000", 10402},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TVTRBitsArray bits;
    // This 4-bit map with bit 1 set is the state that ExpectSame must still see after each refused
    // load.
    bits.SetSize(4);
    bits.SetBit(1, true);
    TVTRMemoryStream stream;
    PutHex(stream, c.hex);
    EXPECT_ENGINE_CODE(bits.LoadFromStream(stream), c.code);
    ExpectSame(bits, Model{false, true, false, false});
  }
}

TEST(BitsArray, PaddingBitsOfALoadedImageAreIgnored) {
  TVTRMemoryStream stream;
  // The count is 9 and both bytes are ff, so the 7 padding bits of the second byte are set in the
  // image. After growth to 16, bits 9 to 15 must still read clear.
  PutHex(stream, "09000000 09000000 ff ff");
  TVTRBitsArray bits;
  bits.LoadFromStream(stream);
  bits.SetSize(16);
  Model model(16, false);
  std::fill_n(model.begin(), 9, true);
  ExpectSame(bits, model);
}

TEST(BufferBits, OneBitChangesAtATime) {
  uint8_t buffer[3] = {0x00, 0xFF, 0x00};
  SetBufferBit(true, 0, buffer);
  SetBufferBit(false, 11, buffer);
  SetBufferBit(true, 23, buffer);
  SetBufferBit(true, 0, buffer);
  // Bit 0 is set twice and stays set (01). Bit 11 is bit 3 of byte 1, so ff becomes f7. Bit 23 is
  // bit 7 of byte 2, giving 80.
  EXPECT_EQ(Hex(buffer, 3), "01f780");
  for (const auto& [n, expected] : {std::pair{0, true}, {1, false}, {8, true}, {11, false}, {23, true}})
    EXPECT_EQ(GetBufferBit(n, buffer), expected) << n;
}

}  // namespace
