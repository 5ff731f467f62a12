/*
 * Tests how the field objects of an array-backed dataset turn values into the native bytes the
 * dataset stores and back into numbers, dates, text and variants. Most tests use a fixture that
 * opens a dataset with one field of each type and appends one all-null record. Writes go through
 * the field setters, and reads either use the accessors or peek at the posted bytes through the
 * dataset's Stored lookup. Other tests cover code page 874 storage, field events, read-only
 * fields, calculated fields and how persistent fields are bound to the definitions when the
 * dataset opens.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/rtl/DateTime.h"
#include "tests/platform/db/TestSupport.h"

namespace {

// One field of each class, open and appending a record whose fields are all null.
class FieldKindsTest : public ::testing::Test {
 protected:
  // Every test starts in the append state, so setters write into the one new record without an
  // explicit Edit.
  void SetUp() override {
    dataset.Open();
    dataset.Append();
  }
  TField* F(const char* name) { return dataset.FieldByName(name); }
  // The native bytes the dataset stored for a field, after posting.
  template <typename T>
  T Stored(const char* name) {
    // Stored reads only posted bytes, so a record still being appended is posted first. Record 0
    // is the only record the fixture makes.
    if (dataset.State() != dsBrowse) dataset.Post();
    T value{};
    // FieldNo counts from 1, as the class test checks, while Stored takes a zero-based field
    // index.
    const auto& bytes = dataset.Stored(0, F(name)->FieldNo() - 1);
    EXPECT_TRUE(bytes.has_value());
    // The copy is skipped when nothing is stored, so a failed expectation returns the
    // zero-initialised value instead of reading through an empty optional.
    if (bytes) std::memcpy(&value, bytes->data(), sizeof value);
    return value;
  }

  TArrayDataSet dataset{nullptr,
                        {{"ID", ftInteger},
                         {"NAME", ftString, 10},
                         {"FIXED", ftFixedChar, 4},
                         {"WNAME", ftWideString, 5},
                         {"SMALL", ftSmallint},
                         {"WORD", ftWord},
                         {"BIG", ftLargeint},
                         {"AMOUNT", ftFloat},
                         {"PRICE", ftCurrency},
                         {"FLAG", ftBoolean},
                         {"DAY", ftDate},
                         {"CLOCK", ftTime},
                         {"STAMP", ftDateTime},
                         {"TS", ftTimeStamp},
                         {"RAW", ftBytes, 4},
                         {"VRAW", ftVarBytes, 4},
                         {"DATA", ftBlob},
                         {"NOTE", ftMemo}}};
};

// The two text types ftString and ftFixedChar share TStringField. FieldNo must follow the
// definition order.
TEST_F(FieldKindsTest, DefaultFieldsHaveTheClassOfTheirType) {
  const std::vector<std::string> classes = {
      "TIntegerField",  "TStringField",   "TStringField",   "TWideStringField",   "TSmallintField",
      "TWordField",     "TLargeintField", "TFloatField",    "TCurrencyField",     "TBooleanField",
      "TDateField",     "TTimeField",     "TDateTimeField", "TSQLTimeStampField", "TBytesField",
      "TVarBytesField", "TBlobField",     "TMemoField"};
  ASSERT_EQ(static_cast<int>(classes.size()), dataset.FieldCount());
  for (int i = 0; i < dataset.FieldCount(); ++i) {
    EXPECT_EQ(classes[i], dataset.Fields()[i]->ClassName());
    EXPECT_EQ(i + 1, dataset.Fields()[i]->FieldNo());
  }
}

// Each field class must read a null as empty text and a null variant. The numeric, boolean and
// date accessors must give zero or false instead of throwing.
TEST_F(FieldKindsTest, ANullFieldReadsAsEmptyZeroFalseAndDayZero) {
  for (TField* field : dataset.Fields()) {
    SCOPED_TRACE(field->FieldName());
    EXPECT_TRUE(field->IsNull());
    EXPECT_EQ("", field->AsString());
    EXPECT_EQ("", field->DisplayText());
    EXPECT_TRUE(field->Value().IsNull());
  }
  for (const char* name : {"ID", "SMALL", "WORD", "BIG", "AMOUNT", "PRICE"}) {
    EXPECT_EQ(0, F(name)->AsInteger());
    EXPECT_EQ(0.0, F(name)->AsFloat());
  }
  EXPECT_FALSE(F("FLAG")->AsBoolean());
  for (const char* name : {"DAY", "CLOCK", "STAMP", "TS"}) EXPECT_EQ(0.0, F(name)->AsDateTime());
}

// Each of the four date and time types keeps its own native form. The stored DAY is the TDateTime
// day number plus 693594: 45351, which the params test shows is 29/02/2024, plus 693594 gives
// 738945. CLOCK holds milliseconds since midnight: 23*3600000 + 59*60000 + 59*1000 + 999 =
// 86399999.
TEST_F(FieldKindsTest, DatesAndTimesReachTheDatasetInTheirNativeForms) {
  const TDateTime leap_day = EncodeDate(2024, 2, 29);
  const TDateTime last_moment = EncodeTime(23, 59, 59, 999);
  const TDateTime both = ComposeDateTime(leap_day, last_moment);
  F("DAY")->SetAsDateTime(leap_day);
  F("CLOCK")->SetAsDateTime(last_moment);
  F("STAMP")->SetAsDateTime(both);
  F("TS")->SetAsDateTime(both);
  EXPECT_EQ(738945, Stored<int32_t>("DAY"));
  EXPECT_EQ(86399999, Stored<int32_t>("CLOCK"));
  // STAMP is a double holding the day number times the milliseconds in a day, plus the
  // milliseconds of the time.
  EXPECT_EQ(738945.0 * 86400000 + 86399999, Stored<double>("STAMP"));
  // TS is stored as a TSQLTimeStamp struct of separate parts, with milliseconds in Fractions.
  const auto stamp = Stored<TSQLTimeStamp>("TS");
  EXPECT_EQ((std::vector<int>{2024, 2, 29, 23, 59, 59, 999}),
            (std::vector<int>{stamp.Year, stamp.Month, stamp.Day, stamp.Hour, stamp.Minute, stamp.Second,
                              static_cast<int>(stamp.Fractions)}));
  EXPECT_EQ(leap_day, F("DAY")->AsDateTime());
  EXPECT_EQ(last_moment, F("CLOCK")->AsDateTime());
  EXPECT_EQ(both, F("STAMP")->AsDateTime());
  EXPECT_EQ(both, F("TS")->AsDateTime());
  EXPECT_EQ("29/02/2024", F("DAY")->DisplayText());
  EXPECT_EQ("23:59:59", F("CLOCK")->DisplayText());
  EXPECT_EQ("29/02/2024 23:59:59", F("STAMP")->DisplayText());
  // A display format changes only DisplayText. Text, the edit form, keeps the default date layout.
  static_cast<TDateTimeField*>(F("DAY"))->SetDisplayFormat("d mmm yyyy");
  EXPECT_EQ("29 Feb 2024", F("DAY")->DisplayText());
  EXPECT_EQ("29/02/2024", F("DAY")->Text());
}

// A TDateTime before the base day is negative, but its fraction still counts forward into the day.
// -1.25 is day -1 at 06:00, so the stored value uses day -1 + 693594 = 693593 and adds 6 hours of
// milliseconds instead of subtracting them.
TEST_F(FieldKindsTest, DatesBeforeTheBaseDayKeepTheirTimeOfDay) {
  const TDateTime morning = ComposeDateTime(EncodeDate(1899, 12, 29), EncodeTime(6, 0, 0, 0));
  ASSERT_EQ(-1.25, morning);
  F("STAMP")->SetAsDateTime(morning);
  EXPECT_EQ(693593.0 * 86400000 + 6 * 3600000, Stored<double>("STAMP"));
  EXPECT_EQ(morning, F("STAMP")->AsDateTime());
}

// The field size of 5 counts UTF-16 units, so six Thai characters are cut to five, followed by a
// zero unit: 12 bytes in all.
TEST_F(FieldKindsTest, WideTextIsStoredAsZeroTerminatedUtf16CutToTheFieldSize) {
  F("WNAME")->SetAsString("กขคงจฉ");
  dataset.Post();
  const std::string& bytes = *dataset.Stored(0, F("WNAME")->FieldNo() - 1);
  std::u16string stored(6, u'?');
  std::memcpy(stored.data(), bytes.data(), 12);
  EXPECT_EQ(std::u16string(u"กขคงจ") + u'\0', stored);
  EXPECT_EQ("กขคงจ", F("WNAME")->AsString());
}

// Reads pass a field's bytes through a buffer of their own, on the stack for
// short fields; text longer than that buffer reads back whole.
TEST(FieldBuffers, TextOfEveryLengthReadsBackWhole) {
  // The same dataset gets a fresh appended record for each length. The wide text alternates a
  // three-byte Thai character with an ASCII letter, so its UTF-8 length differs from its character
  // count.
  TArrayDataSet dataset{nullptr, {{"WIDE", ftWideString, 300}, {"TEXT", ftString, 300}}};
  dataset.Open();
  for (const size_t length : {1, 15, 16, 17, 40, 255, 256, 300}) {
    std::string thai;
    for (size_t n = 0; n < length; ++n) thai += n % 2 == 0 ? "ก" : "a";
    dataset.Append();
    dataset.FieldByName("WIDE")->SetAsString(thai);
    dataset.FieldByName("TEXT")->SetAsString(std::string(length, 'x'));
    dataset.Post();
    EXPECT_EQ(thai, dataset.FieldByName("WIDE")->AsString()) << length;
    EXPECT_EQ(std::string(length, 'x'), dataset.FieldByName("TEXT")->AsString()) << length;
  }
}

// NAME has size 10 and each Thai character takes 3 UTF-8 bytes, so only three of them fit in 9
// bytes.
TEST_F(FieldKindsTest, TextIsCutAtACharacterBoundary) {
  const struct {
    const char* field;
    std::string input;
    std::string expected;
  } cases[] = {
      {"NAME", "abcdefghijkl", "abcdefghij"},
      {"NAME", "กขคง", "กขค"},  // 3 bytes each: a fourth would split
      {"FIXED", "ab  ", "ab"},  // fixed text reads without trailing blanks
  };
  for (const auto& c : cases) {
    F(c.field)->SetAsString(c.input);
    EXPECT_EQ(c.expected, F(c.field)->AsString()) << c.input;
  }
}

// Each setter feeds a field of a different type, and the accessors read it back through their own
// conversions.
TEST_F(FieldKindsTest, ValuesConvertBetweenTheAccessors) {
  F("ID")->SetAsString(" 42");
  F("SMALL")->SetAsFloat(-2.5);  // half away from zero
  // The value is one past 2^53, which a double cannot hold exactly, so the text must reach the
  // 64-bit field without passing through a float.
  F("BIG")->SetAsString("9007199254740993");
  F("AMOUNT")->SetAsString("1234.5");
  F("PRICE")->SetAsInteger(7);
  F("FLAG")->SetAsString("t");
  F("NAME")->SetAsFloat(0.1 + 0.2);
  F("RAW")->SetAsString(std::string("\x01\x02", 2));
  F("VRAW")->SetAsString("xyz");
  EXPECT_EQ(42, F("ID")->AsInteger());
  EXPECT_EQ("-3", F("SMALL")->AsString());
  EXPECT_EQ(9007199254740993, F("BIG")->AsLargeInt());
  EXPECT_EQ(1234.5, F("AMOUNT")->AsFloat());
  EXPECT_EQ("1234.5", F("AMOUNT")->AsString());
  // 1234.5 becomes 1235: float to integer rounds half away from zero, as SMALL does with -2.5.
  EXPECT_EQ(1235, F("AMOUNT")->AsInteger());
  EXPECT_EQ("7.00", F("PRICE")->DisplayText());
  EXPECT_EQ(Variant::varCurrency, F("PRICE")->Value().VarType());
  EXPECT_EQ("True", F("FLAG")->AsString());
  // The sum 0.1 + 0.2 is written as text with few enough digits to read "0.3", and that text
  // parses back to exactly the double 0.3.
  EXPECT_EQ("0.3", F("NAME")->AsString());
  EXPECT_EQ(0.3, F("NAME")->AsFloat());
  // A fixed-size bytes field pads a short value with zero bytes up to its size of 4. The var-bytes
  // field keeps only the three bytes given.
  EXPECT_EQ(std::string("\x01\x02\0\0", 4), F("RAW")->AsString());
  EXPECT_EQ("xyz", F("VRAW")->AsString());
  // A true boolean is stored as the 16-bit value -1.
  EXPECT_EQ(Stored<int16_t>("FLAG"), -1);
}

// AssignValue converts by the variant's own kind: an integer into text, text into an integer, a
// date into a date field. A boolean into a float field is refused.
TEST_F(FieldKindsTest, AssignValueTakesTheKindOfTheValue) {
  F("NAME")->AssignValue(Variant(int64_t{12}));
  F("ID")->AssignValue(Variant("34"));
  F("DAY")->AssignValue(Variant::Date(EncodeDate(2024, 1, 2)));
  F("FLAG")->AssignValue(Variant(true));
  EXPECT_THROW(F("AMOUNT")->AssignValue(Variant(true)), EDatabaseError);
  EXPECT_EQ("12", F("NAME")->AsString());
  EXPECT_EQ(34, F("ID")->AsInteger());
  EXPECT_EQ("02/01/2024", F("DAY")->AsString());
  EXPECT_TRUE(F("FLAG")->AsBoolean());
  F("ID")->AssignValue(Variant::Null());
  EXPECT_TRUE(F("ID")->IsNull());
  // Assign copies another field's value across types. A null source makes the target null instead
  // of zero.
  F("BIG")->Assign(F("NAME"));
  EXPECT_EQ(12, F("BIG")->AsLargeInt());
  F("BIG")->Assign(F("ID"));
  EXPECT_TRUE(F("BIG")->IsNull());
}

// Each case must throw EDatabaseError with exactly this message, and a refused write must leave
// the field's earlier value in place.
TEST_F(FieldKindsTest, BadValuesAreRefusedAndTheFieldKeepsItsValue) {
  F("SMALL")->SetAsInteger(5);
  const struct {
    std::function<void()> write;
    std::string message;
  } cases[] = {
      {[&] { F("ID")->SetAsString("12a"); }, "'12a' is not a valid integer value for field 'ID'"},
      {[&] { F("SMALL")->SetAsInteger(40000); },
       "40000 is not a valid value for field 'SMALL'. The allowed range is -32768 to 32767"},
      {[&] { F("WORD")->SetAsInteger(-1); },
       "-1 is not a valid value for field 'WORD'. The allowed range is 0 to 65535"},
      {[&] { F("SMALL")->SetAsFloat(1e300); },
       "1E300 is not a valid value for field 'SMALL'. The allowed range is -32768 to 32767"},
      {[&] { F("AMOUNT")->SetAsString("1,5"); },
       "'1,5' is not a valid floating point value for field 'AMOUNT'"},
      {[&] { F("AMOUNT")->SetAsFloat(std::nan("")); },
       "'NAN' is not a valid floating point value for field 'AMOUNT'"},
      {[&] { F("FLAG")->SetAsString("maybe"); }, "'maybe' is not a valid boolean value for field 'FLAG'"},
      {[&] { F("ID")->SetAsBoolean(true); }, "Cannot access field 'ID' as type Boolean"},
  };
  for (const auto& c : cases) {
    try {
      c.write();
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const EDatabaseError& e) {
      EXPECT_EQ(c.message, e.what());
    }
  }
  // SMALL keeps the 5 written before the cases, and AMOUNT stays null after its three refused
  // writes.
  EXPECT_EQ(5, F("SMALL")->AsInteger());
  EXPECT_TRUE(F("AMOUNT")->IsNull());
  // An impossible calendar date throws a conversion error, not a database error. A moment past
  // 31/12/9999 is refused by the field.
  EXPECT_THROW(F("DAY")->SetAsString("31/02/2024"), EConvertError);
  EXPECT_THROW(F("STAMP")->SetAsDateTime(EncodeDate(9999, 12, 31) + 1), EDatabaseError);
}

// Blob content must pass through streams and files byte for byte, including the leading zero byte.
TEST_F(FieldKindsTest, BlobContentTravelsThroughTheDatasetStreams) {
  auto* data = static_cast<TBlobField*>(F("DATA"));
  std::string source("\x00\x01picture", 9);
  BytesStream in(source);
  data->LoadFromStream(in);
  EXPECT_EQ(9, data->BlobSize());
  std::string copy;
  BytesStream out(copy);
  data->SaveToStream(out);
  EXPECT_EQ(source, copy);

  const std::string path = (std::filesystem::temp_directory_path() / "blob_field_test.bin").string();
  data->SaveToFile(path);
  F("NOTE")->SetAsString("บันทึก");
  // Loading a file into the memo replaces the Thai text set just before it.
  static_cast<TBlobField*>(F("NOTE"))->LoadFromFile(path);
  std::filesystem::remove(path);
  EXPECT_EQ(source, F("NOTE")->AsString());
  // The file was removed just above, so loading it again must fail with a stream error.
  EXPECT_THROW(data->LoadFromFile(path), EStreamError);
  dataset.Post();
  EXPECT_EQ(source, data->AsString());
  EXPECT_FALSE(data->IsNull());
}

// The display and edit masks format the same value separately.
TEST_F(FieldKindsTest, NumbersShowThroughTheirMasks) {
  auto* amount = static_cast<TFloatField*>(F("AMOUNT"));
  amount->SetDisplayFormat("###,###,##0.00");
  amount->SetEditFormat("0.00");
  const struct {
    double value;
    std::string display;
    std::string edit;
  } cases[] = {
      {1234567.891, "1,234,567.89", "1234567.89"},
      {1.005, "1.01", "1.01"},
      {0.1 + 0.2, "0.30", "0.30"},
      {-5, "-5.00", "-5.00"},
  };
  for (const auto& c : cases) {
    amount->SetAsFloat(c.value);
    EXPECT_EQ(c.display, amount->DisplayText());
    EXPECT_EQ(c.edit, amount->Text());
  }
  auto* id = static_cast<TIntegerField*>(F("ID"));
  id->SetAsInteger(1234567);
  EXPECT_EQ("1234567", id->DisplayText());
  id->SetDisplayFormat("#,##0");
  EXPECT_EQ("1,234,567", id->DisplayText());
  EXPECT_EQ("1,234,567", id->Text());  // without an edit mask the display mask edits too
}

// With the code page 874 codec set before Open, each Thai character takes one stored byte. The
// three characters and the terminator fill the first four bytes of NAME.
TEST(FieldText, ACodePage874DatasetStoresThaiAsSingleBytes) {
  TArrayDataSet dataset(nullptr, {{"NAME", ftString, 10}, {"NOTE", ftMemo}});
  dataset.SetCodec(&CodePage874Codec());
  dataset.Open();
  dataset.Append();
  TField* name = dataset.FieldByName("NAME");
  name->SetAsString("กขค");
  dataset.FieldByName("NOTE")->SetAsString("บันทึก 1");
  dataset.Post();
  EXPECT_EQ(std::string("\xA1\xA2\xA4\0", 4), dataset.Stored(0, 0)->substr(0, 4));
  EXPECT_EQ("กขค", name->AsString());
  EXPECT_EQ("บันทึก 1", dataset.FieldByName("NOTE")->AsString());

  dataset.Edit();
  // Every field, the memo included, must refuse text with a character the code page lacks. The
  // message names the field and the character.
  for (TField* field : dataset.Fields()) {
    try {
      field->SetAsString("ก中");
      ADD_FAILURE() << field->FieldName() << " took a character code page 874 lacks";
    } catch (const EDatabaseError& e) {
      EXPECT_EQ("Field '" + field->FieldName() + "' cannot store the character '中'", e.what());
    }
  }
  // The refused writes leave both values as they were posted.
  EXPECT_EQ("กขค", name->AsString());
  EXPECT_EQ("บันทึก 1", dataset.FieldByName("NOTE")->AsString());
}

TEST(FieldText, AStringFieldGivesItsWholeTextWhateverItsSize) {
  // The sizes around the text read on the stack and the one read beyond it.
  TArrayDataSet dataset(nullptr, {{"S255", ftString, 255}, {"S256", ftString, 256}, {"S400", ftString, 400}});
  dataset.SetCodec(&CodePage874Codec());
  dataset.Open();
  dataset.Append();
  for (TField* field : dataset.Fields()) {
    // The text fills each field to exactly its size: Size - 3 single-byte 'x' characters plus
    // three Thai characters of one byte each under this codec.
    const std::string full = std::string(static_cast<size_t>(field->Size()) - 3, 'x') + "กขค";
    // A full field, a short text and an empty text must each read back unchanged.
    for (const std::string& text : {full, std::string("ก x"), std::string()}) {
      field->SetAsString(text);
      EXPECT_EQ(text, field->AsString()) << field->FieldName();
    }
  }
}

// OnValidate runs with the new value already readable. Throwing from it rejects the write, and
// OnChange fires only for the accepted one.
TEST(FieldEvents, OnValidateSeesTheNewValueAndCanRefuseIt) {
  auto dataset = People(1);
  TField* name = dataset->FieldByName("NAME");
  std::vector<std::string> seen;
  name->OnValidate = [&](TField* field) {
    seen.push_back(field->AsString());
    if (field->AsString() == "bad") throw EDatabaseError("refused");
  };
  int changes = 0;
  name->OnChange = [&](TField*) { ++changes; };
  dataset->Edit();
  name->SetAsString("good");
  EXPECT_THROW(name->SetAsString("bad"), EDatabaseError);
  EXPECT_EQ("good", name->AsString());
  EXPECT_EQ((std::vector<std::string>{"good", "bad"}), seen);
  EXPECT_EQ(1, changes);
}

TEST(FieldEvents, AReadOnlyFieldRefusesWrites) {
  auto dataset = People(1);
  dataset->FieldByName("NAME")->SetReadOnly(true);
  dataset->Edit();
  try {
    dataset->FieldByName("NAME")->SetAsString("x");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Field 'NAME' cannot be modified", e.what());
  }
}

// Three persistent fields are created by hand with the form as owner and then attached to the
// dataset. TOTAL and SHARE are made calculated in two different ways, and ID is bound to the ID
// definition. OnCalcFields derives both calculated values from ID and counts its own runs.
class CalculatedFieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataset.SetName("Table1");
    total = new TIntegerField(&form);
    total->SetFieldName("TOTAL");
    total->SetFieldKind(fkCalculated);
    total->SetDataSet(&dataset);
    share = new TFloatField(&form);
    share->SetFieldName("SHARE");
    share->SetCalculated(true);
    share->SetDataSet(&dataset);
    id = new TIntegerField(&form);
    id->SetFieldName("ID");
    id->SetDataSet(&dataset);
    dataset.OnCalcFields = [this](TDataSet*) {
      ++calculations;
      total->SetAsInteger(id->AsInteger() * 10);
      share->SetAsFloat(id->AsInteger() / 4.0);
    };
  }

  // The form is declared before the dataset, so it outlives the dataset when the fixture is
  // destroyed.
  TComponent form{nullptr};
  TArrayDataSet dataset{&form, {{"ID", ftInteger}, {"NAME", ftString, 20}}};
  TIntegerField* total;
  TFloatField* share;
  TIntegerField* id;
  int calculations = 0;
};

TEST_F(CalculatedFieldsTest, PersistentFieldsAreBoundByNameAndCalculatedOnesGetTheirArea) {
  dataset.Open();
  EXPECT_EQ(14, dataset.CalcFieldsSize());  // (4 + 1) + (8 + 1)
  EXPECT_EQ(3, dataset.FieldCount());       // no default fields beside persistent ones
  // With persistent fields present, no default field is made for the NAME definition.
  EXPECT_EQ(nullptr, dataset.FindField("NAME"));
  EXPECT_EQ(1, id->FieldNo());
  // Calculated fields have FieldNo -1 and get offsets in the calculated area. SHARE starts after
  // TOTAL's 4 value bytes and 1 flag byte.
  EXPECT_EQ(-1, total->FieldNo());
  EXPECT_EQ(0, total->Offset());
  EXPECT_EQ(5, share->Offset());
}

TEST_F(CalculatedFieldsTest, OnCalcFieldsRunsOncePerFetchedRecord) {
  dataset.Open();
  for (int i = 1; i <= 4; ++i) {
    dataset.Append();
    id->SetAsInteger(i);
    dataset.Post();
  }
  dataset.First();
  // Both counters are reset after positioning, so only the records fetched during the walk are
  // compared.
  calculations = dataset.records_fetched = 0;
  while (!dataset.Eof()) {
    EXPECT_FALSE(total->IsNull());
    EXPECT_EQ(id->AsInteger() * 10, total->AsInteger());
    dataset.Next();
  }
  EXPECT_EQ(dataset.records_fetched, calculations);
  // The walk ends on the last record, whose ID 4 gives 4 / 4.0 = 1.0.
  EXPECT_EQ(1.0, share->AsFloat());
}

TEST_F(CalculatedFieldsTest, EditingRecalculatesWhenAutoCalcFieldsIsOn) {
  dataset.Open();
  dataset.Append();
  id->SetAsInteger(3);
  EXPECT_EQ(30, total->AsInteger());
  // With AutoCalcFields off, changing ID no longer reruns OnCalcFields, so TOTAL keeps the 30
  // computed for ID 3.
  dataset.SetAutoCalcFields(false);
  id->SetAsInteger(4);
  EXPECT_EQ(30, total->AsInteger());
  dataset.Cancel();
}

// Open checks each persistent field against the definitions: first a missing name, then a size
// mismatch, then a type mismatch. A failed open leaves the dataset inactive.
TEST_F(CalculatedFieldsTest, BindingRefusesFieldsThatDoNotMatchTheDefinitions) {
  auto* missing = new TStringField(&form);
  missing->SetFieldName("X");
  missing->SetDataSet(&dataset);
  try {
    dataset.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Table1: Field 'X' not found", e.what());
  }
  EXPECT_FALSE(dataset.Active());
  delete missing;
  auto* name = new TStringField(&form);
  name->SetFieldName("NAME");
  name->SetSize(10);
  name->SetDataSet(&dataset);
  try {
    dataset.Open();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Table1: Size mismatch for field 'NAME', expecting: 10 actual: 20", e.what());
  }
  delete name;
  auto* wrong = new TFloatField(&form);
  wrong->SetFieldName("NAME");
  wrong->SetDataSet(&dataset);
  EXPECT_THROW(dataset.Open(), EDatabaseError);
}

// Once the dataset is open, fields can be neither attached nor changed in kind. FieldByName throws
// for an unknown name and prefixes the dataset name to the message.
TEST_F(CalculatedFieldsTest, FieldsOfAnOpenDatasetCannotChange) {
  dataset.Open();
  auto* late = new TIntegerField(&form);
  EXPECT_THROW(late->SetDataSet(&dataset), EDatabaseError);
  EXPECT_THROW(id->SetFieldKind(fkCalculated), EDatabaseError);
  try {
    dataset.FieldByName("nothing");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Table1: Field 'nothing' not found", e.what());
  }
}

}  // namespace
