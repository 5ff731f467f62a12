// A BLOB value opened to read in a file no other process shares stays on its
// pages until it is read: a whole read goes straight to the reader's buffer,
// and whatever gives the pages back before the read (a commit, a rollback, a
// rollback to a statement mark, of any session) leaves the stream the value
// it was opened on.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/VTRMemory.h"
#include "engine/storage/base/ResultCodes.h"
#include "tests/engine/access/DonateTable.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TableDefinitions.h"

namespace {

constexpr int32_t kID = 0;
constexpr int32_t kData = 1;
// Five pages of a 4 KB file: a value on a page sequence of its own.
constexpr int32_t kValueBytes = 20000;

std::vector<uint8_t> Value(int32_t seed) {
  std::vector<uint8_t> bytes(kValueBytes);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>((i * 7 + static_cast<size_t>(seed) * 31) % 251);
  return bytes;
}

// A cursor on the table "Pictures" (ID, Data) with its record buffer.
class Pictures {
 public:
  explicit Pictures(TVTRLocalSession& session) {
    cursor_.Session = &session;
    cursor_.TableName = "Pictures";
    cursor_.OpenTable(nullptr, nullptr, nullptr);
    cursor_.InitFieldDefs();
    record_.assign(static_cast<size_t>(cursor_.RecordBufferSize), 0);
    cursor_.CurrentRecord = record_.data();
  }

  void Store(int32_t id, const std::vector<uint8_t>& value) {
    cursor_.InitRecord(record_.data(), true);
    cursor_.SetFieldData(kID, &id, record_.data());
    TVTRStream* stream = cursor_.OpenBlob(true, false, kData, bomWrite);
    ASSERT_NE(stream, nullptr);
    stream->WriteBuffer(value.data(), static_cast<int32_t>(value.size()));
    cursor_.CloseBlob(kData);
    cursor_.Post(true);
    ASSERT_EQ(cursor_.LastResult, kResultOK);
  }

  // Opens the value of the record with the ID, to read.
  TVTRStream& OpenValue(int32_t id) {
    TVTRStream* stream = Find(id) ? cursor_.OpenBlob(false, false, kData, bomRead) : nullptr;
    if (stream == nullptr) throw std::runtime_error("no value " + std::to_string(id));
    return *stream;
  }

  void Delete(int32_t id) {
    ASSERT_TRUE(Find(id));
    cursor_.Delete();
    ASSERT_EQ(cursor_.LastResult, kResultOK);
  }

  TVTRLocalCursor& Cursor() { return cursor_; }

 private:
  bool Find(int32_t id) {
    cursor_.First();
    while (cursor_.GetRecord(fmNext) == grOK) {
      int32_t found = 0;
      cursor_.GetFieldData(kID, &found, cursor_.CurrentRecord);
      if (found == id) return true;
    }
    return false;
  }

  std::vector<uint8_t> record_;  // declared first: the cursor's close still reads it
  TVTRLocalCursor cursor_;
};

std::vector<uint8_t> ReadWhole(TVTRStream& stream) {
  std::vector<uint8_t> bytes(static_cast<size_t>(stream.Size()));
  stream.ReadBuffer(bytes.data(), static_cast<int32_t>(bytes.size()));
  return bytes;
}

class DeferredBlobRead : public ::testing::Test {
 protected:
  // A new file with the table "Pictures", and a session on it that shares it with no other process.
  std::unique_ptr<TVTRLocalSession> NewDatabase(const std::string& file_name) {
    auto session = DonateSession(folder_.File(file_name), false);
    session->CreateDatabase();
    session->SetConnected(true);
    TVTRFieldDefs fields;
    AddField(fields, "ID", adtInteger);
    AddField(fields, "Data", adtBlob);
    TVTRLocalCursor creator;
    creator.Session = session.get();
    creator.TableName = "Pictures";
    creator.CreateTable(fields, TVTRIndexDefs(), TVTRConstraintDefs());
    return session;
  }

  ScratchFolder folder_;
};

TEST_F(DeferredBlobRead, AWholeReadTakesNoBlockAndEveryOtherReadGivesTheSameBytes) {
  auto session = NewDatabase("dat_temple.vtr");
  Pictures pictures(*session);
  pictures.Store(1, Value(1));
  const std::vector<uint8_t> expected = Value(1);

  TVTRStream& whole = pictures.OpenValue(1);
  ASSERT_EQ(whole.Size(), kValueBytes);
  std::vector<uint8_t> read(kValueBytes);
  const int64_t blocks = EngineMemoryManager().BlocksObtained();
  whole.ReadBuffer(read.data(), kValueBytes);
  EXPECT_EQ(EngineMemoryManager().BlocksObtained(), blocks) << "the value went through a block of its own";
  EXPECT_EQ(read, expected);
  EXPECT_EQ(whole.Read(read.data(), 1), 0) << "a read at the end reads nothing";
  pictures.Cursor().CloseBlob(kData);

  struct Case {
    const char* name;
    std::function<std::vector<uint8_t>(TVTRStream&)> read;
    std::vector<uint8_t> expected;
  };
  const std::vector<Case> cases = {
      {"in pieces of 1000 bytes",
       [](TVTRStream& stream) {
         std::vector<uint8_t> bytes;
         uint8_t piece[1000];
         for (int32_t got; (got = stream.Read(piece, sizeof piece)) > 0;)
           bytes.insert(bytes.end(), piece, piece + got);
         return bytes;
       },
       expected},
      {"from the middle to the end",
       [](TVTRStream& stream) {
         stream.Seek(-5000, TSeekOrigin::soEnd);
         std::vector<uint8_t> bytes(5000);
         stream.ReadBuffer(bytes.data(), 5000);
         return bytes;
       },
       std::vector<uint8_t>(expected.end() - 5000, expected.end())},
      {"whole after a seek past the end and back",
       [](TVTRStream& stream) {
         stream.Seek(3 * kValueBytes, TSeekOrigin::soBeginning);
         std::vector<uint8_t> none(10);
         if (stream.Read(none.data(), 10) != 0) return none;
         stream.Seek(0, TSeekOrigin::soBeginning);
         return ReadWhole(stream);
       },
       expected},
      {"whole, twice",
       [](TVTRStream& stream) {
         ReadWhole(stream);
         stream.Seek(0, TSeekOrigin::soBeginning);
         return ReadWhole(stream);
       },
       expected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.read(pictures.OpenValue(1)), c.expected) << c.name;
    pictures.Cursor().CloseBlob(kData);
  }
}

// Each case opens value 1, then gives its pages back and lets new values of
// the same size take them, before the read.
TEST_F(DeferredBlobRead, AValueWhosePagesAreGivenBackBeforeItsReadReadsAsItWasOpened) {
  struct Case {
    const char* name;
    // Stores value 1 and opens it through `reader`.
    std::function<TVTRStream&(TVTRLocalSession&, Pictures& reader)> open;
    // Gives its pages back and stores values 2 to 5 in their place.
    std::function<void(TVTRLocalSession&)> give_back;
  };
  const auto store_others = [](TVTRLocalSession& session) {
    Pictures writer(session);
    for (int32_t id = 2; id <= 5; ++id) writer.Store(id, Value(id));
  };
  const auto committed = [](TVTRLocalSession& session, Pictures& reader) -> TVTRStream& {
    Pictures(session).Store(1, Value(1));
    return reader.OpenValue(1);
  };
  const std::vector<Case> cases = {
      {"its own session deletes its record", committed,
       [&](TVTRLocalSession& session) {
         Pictures(session).Delete(1);
         store_others(session);
       }},
      {"another session deletes its record", committed,
       [&](TVTRLocalSession& session) {
         auto other = DonateSession(session.DatabaseFileName, false);
         other->SetConnected(true);
         Pictures(*other).Delete(1);
         store_others(*other);
       }},
      {"the transaction that stored it rolls back",
       [](TVTRLocalSession& session, Pictures& reader) -> TVTRStream& {
         session.StartTransaction();
         Pictures(session).Store(1, Value(1));
         return reader.OpenValue(1);
       },
       [&](TVTRLocalSession& session) {
         session.Rollback();
         store_others(session);
       }},
      {"the statement that stored it rolls back to its mark",
       [](TVTRLocalSession& session, Pictures& reader) -> TVTRStream& {
         session.StartTransaction();
         session.MarkStatement();
         Pictures(session).Store(1, Value(1));
         return reader.OpenValue(1);
       },
       [&](TVTRLocalSession& session) {
         session.RollbackToStatementMark();
         store_others(session);
         session.Commit(true);
       }},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].name);
    auto session = NewDatabase("case" + std::to_string(i) + ".vtr");
    Pictures reader(*session);
    TVTRStream& stream = cases[i].open(*session, reader);
    cases[i].give_back(*session);
    EXPECT_EQ(ReadWhole(stream), Value(1));
  }
}

}  // namespace
