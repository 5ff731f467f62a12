/*
 * Tests the parameter list of an SQL statement: finding ":name" markers, creating parameters for
 * them, and looking up, setting, stamping and copying their values. ParseSQL with false only
 * returns the marker names. With true it also adds a parameter for each name the list lacks,
 * matching names without regard to case. Each TParam has a data type, a bound flag and a value
 * stamp that must change with any change of type or value bits. Values move between parameter
 * lists by name and from dataset fields.
 */
#include "platform/db/Params.h"

#include <gtest/gtest.h>

#include "platform/db/DatabaseError.h"
#include "tests/platform/db/TestSupport.h"

namespace {

// The second argument false makes ParseSQL report names without adding parameters, so the count
// stays 0. A repeated name is reported once, in the spelling it first had.
TEST(Params, ParseSqlFindsTheMarkersTheLexerBinds) {
  const struct {
    std::string sql;
    std::vector<std::string> names;
  } cases[] = {
      {"select * from t where a=:pa and b='\":\"'", {"pa"}},
      {"a=:p or b=:p", {"p"}},
      {"x=:a -- :b", {"a"}},
      {"values(:a, \"x:y\", :b)", {"a", "b"}},
      {"insert into t values(:Bill_No,:bill_no,:AMT)", {"Bill_No", "AMT"}},
      {"where [odd:name]=:v and `q:\\`:w` = 1", {"v"}},
      {"/* :hidden */ x=:shown/*:also hidden*/", {"shown"}},
      {"x=:a--:b\n+:c", {"a", "c"}},  // the comment runs to the line end
      {"x=:a/*c*/b", {"ab"}},         // a comment does not end a word
      {"x=:a+:b-:c.d", {"a", "b", "c"}},
      {"x = 'it''s :not' and y=:ชื่อ", {"ชื่อ"}},
      {"a = : b and c=::d", {"d"}},
      {"x = 'unterminated :p", {}},
      {"a<':x' and b>:y and c=1e-:z", {"y", "z"}},
  };
  for (const auto& c : cases) {
    TParams params;
    EXPECT_EQ(c.names, params.ParseSQL(c.sql, false)) << c.sql;
    EXPECT_EQ(0, params.Count());
  }
}

TEST(Params, ParseSqlCreatesOneParameterPerNewName) {
  TParams params;
  params.CreateParam(ftString, "pa")->SetAsString("kept");
  // The existing "pa" matches :PA without regard to case and keeps its value. :pb appears twice
  // but makes one parameter, with unknown type, unbound and null.
  params.ParseSQL("update t set a=:PA, b=:pb where c=:pb", true);
  ASSERT_EQ(2, params.Count());
  EXPECT_EQ("kept", params[0]->AsString());
  EXPECT_EQ("pb", params[1]->Name());
  EXPECT_EQ(ftUnknown, params[1]->DataType());
  EXPECT_FALSE(params[1]->Bound());
  EXPECT_TRUE(params[1]->IsNull());
}

TEST(Params, ParamByNameIgnoresCaseAndNamesAMissingOne) {
  TParams params;
  params.ParseSQL("select * from t where a=:pa", true);
  EXPECT_EQ(params[0], params.ParamByName("PA"));
  try {
    params.ParamByName("zz");
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Parameter 'zz' not found", e.what());
  }
  // FindParam returns null for a missing name, where ParamByName throws.
  EXPECT_EQ(nullptr, params.FindParam("zz"));
}

// A search by name answers the first parameter of that name, whatever names
// were asked for before and however the list or its names changed since.
TEST(Params, ParamByNameFindsTheFirstOfARepeatedNameAfterAnySearch) {
  const struct {
    const char* what;
    std::vector<std::string> names;
    std::function<void(TParams&)> change;  // between the two searches
  } cases[] = {
      {"a repeat made by CreateParam", {"a", "b", "A"}, [](TParams&) {}},
      {"a repeat added after a search", {"a", "b"}, [](TParams& p) { p.CreateParam(ftString, "A"); }},
      {"a repeat made by SetName", {"a", "b", "c"}, [](TParams& p) { p[2]->SetName("A"); }},
      {"a repeat made by Assign",
       {"a", "b", "c"},
       [](TParams& p) {
         TParam renamed("A");
         p[2]->Assign(&renamed);
       }},
      {"a repeat made by Assign of a list",
       {"x"},
       [](TParams& p) {
         TParams source;
         for (const char* name : {"a", "b", "A"}) source.CreateParam(ftString, name);
         p.Assign(&source);
       }},
  };
  for (const auto& c : cases) {
    TParams params;
    for (const std::string& name : c.names) params.CreateParam(ftString, name);
    // A search is made before the list changes, so the later lookups must still answer the first
    // parameter with a repeated name, however the repeat was made.
    params.FindParam("b");
    c.change(params);
    EXPECT_EQ(params[0], params.ParamByName("A")) << c.what;
    EXPECT_EQ(params[1], params.ParamByName("B")) << c.what;
    EXPECT_EQ(params[0], params.ParamByName("a")) << c.what;
  }
  // Without repeats any order of asking finds each name.
  TParams params;
  params.ParseSQL("insert into t values(:p1, :p2, :p3, :p4)", true);
  for (const char* name : {"p2", "p3", "P1", "p4", "p4", "p1", "p3"})
    EXPECT_EQ(params[name[1] - '1'], params.ParamByName(name)) << name;
}

TEST(Params, SettersGiveTypeValueAndBinding) {
  TParams params;
  TParam* p = params.CreateParam(ftUnknown, "p");
  const struct {
    std::function<void()> set;
    TFieldType type;
    std::string text;
  } cases[] = {
      {[&] { p->SetAsString("กขค"); }, ftString, "กขค"},
      {[&] { p->SetAsInteger(-5); }, ftInteger, "-5"},
      {[&] { p->SetAsFloat(2.5); }, ftFloat, "2.5"},
      {[&] { p->SetAsCurrency(10); }, ftCurrency, "10"},
      {[&] { p->SetAsBoolean(true); }, ftBoolean, "True"},
      {[&] { p->SetAsDateTime(45351.5); }, ftDateTime, "29/02/2024 12:00:00"},
      {[&] { p->SetAsBlob(std::string("\0\1", 2)); }, ftBlob, std::string("\0\1", 2)},
  };
  for (const auto& c : cases) {
    // Bound is reset before each setter, so each case checks that its setter both sets the type
    // and binds the parameter.
    p->SetBound(false);
    c.set();
    EXPECT_EQ(c.type, p->DataType());
    EXPECT_EQ(c.text, p->AsString());
    EXPECT_TRUE(p->Bound());
  }
  // Clear empties the value but keeps the last type, ftBlob, and a null reads as 0.
  p->Clear();
  EXPECT_TRUE(p->IsNull());
  EXPECT_EQ(ftBlob, p->DataType());
  EXPECT_EQ(0, p->AsInteger());
}

// The value stamp stays only while the type and the value stay bit for bit,
// whichever way they are set, and no two parameters share one.
TEST(Params, AValueStampStaysOnlyWhileTypeAndValueStay) {
  TParams params;
  TParam* p = params.CreateParam(ftUnknown, "p");
  TParam* other = params.CreateParam(ftUnknown, "other");
  auto dataset = People(1);
  // Each case sets a value, records the stamp, then makes a second change. The stamp must stay
  // only when neither the type nor the bits of the value change, and it must never equal the other
  // parameter's stamp.
  const struct {
    const char* what;
    std::function<void()> before, set;
    bool stays;
  } cases[] = {
      {"the same text", [&] { p->SetAsString("กข"); }, [&] { p->SetAsString("กข"); }, true},
      {"another text", [&] { p->SetAsString("กข"); }, [&] { p->SetAsString("กค"); }, false},
      {"a longer text", [&] { p->SetAsString("ab"); }, [&] { p->SetAsString("abc"); }, false},
      {"the same text as a memo", [&] { p->SetAsString("ab"); }, [&] { p->SetAsMemo("ab"); }, false},
      {"the same number", [&] { p->SetAsFloat(2.5); }, [&] { p->SetAsFloat(2.5); }, true},
      {"0 after -0", [&] { p->SetAsFloat(-0.0); }, [&] { p->SetAsFloat(0.0); }, false},
      {"the same number as another type", [&] { p->SetAsFloat(1); }, [&] { p->SetAsCurrency(1); }, false},
      {"the same integer", [&] { p->SetAsInteger(7); }, [&] { p->SetAsInteger(7); }, true},
      {"another integer", [&] { p->SetAsInteger(7); }, [&] { p->SetAsInteger(8); }, false},
      {"the same date", [&] { p->SetAsDateTime(45000.5); }, [&] { p->SetAsDateTime(45000.5); }, true},
      {"the same integer over another integer type",
       [&] {
         // The same 7 reached from a smallint type changes the stamp, because the type goes back
         // to integer.
         p->SetAsInteger(7);
         p->SetValue(Variant::SmallInt(7));
       },
       [&] { p->SetAsInteger(7); }, false},
      {"the same number over a date of its bits",
       [&] {
         p->SetAsFloat(45000.5);
         p->SetValue(Variant::Date(45000.5));
       },
       [&] { p->SetAsFloat(45000.5); }, false},
      {"the type alone", [&] { p->SetAsInteger(7); }, [&] { p->SetDataType(ftLargeint); }, false},
      {"the type it has", [&] { p->SetAsInteger(7); }, [&] { p->SetDataType(ftInteger); }, true},
      {"cleared", [&] { p->SetAsInteger(7); }, [&] { p->Clear(); }, false},
      {"a variant", [&] { p->SetAsInteger(7); }, [&] { p->SetValue(Variant(8)); }, false},
      {"a field", [&] { p->SetAsString("x"); }, [&] { p->AssignField(dataset->FieldByName("NAME")); }, false},
      {"another parameter", [&] { other->SetAsString("y"); }, [&] { p->Assign(other); }, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.before();
    const uint64_t stamp = p->ValueStamp();
    c.set();
    EXPECT_EQ(p->ValueStamp() == stamp, c.stays);
    EXPECT_NE(p->ValueStamp(), other->ValueStamp());
  }
}

TEST(Params, ValuesCopyByNameAndFromFields) {
  TParams target, source;
  target.ParseSQL(":a :b", true);
  source.CreateParam(ftInteger, "B")->SetAsInteger(7);
  source.CreateParam(ftInteger, "c")->SetAsInteger(8);
  // AssignValues copies by name without regard to case, so "B" fills b. "c" has no match and is
  // not added, and a stays null.
  target.AssignValues(source);
  EXPECT_TRUE(target[0]->IsNull());
  EXPECT_EQ(7, target[1]->AsInteger());
  EXPECT_EQ(2, target.Count());

  auto dataset = People(2);
  dataset->Next();
  // AssignField takes the field's type as well as its value from the active record, P2.
  target[0]->AssignField(dataset->FieldByName("NAME"));
  EXPECT_EQ(ftString, target[0]->DataType());
  EXPECT_EQ("P2", target[0]->AsString());

  TParams copy;
  // Assign copies the whole list, so the copy finds "a" with the value taken from the field.
  copy.Assign(&target);
  ASSERT_EQ(2, copy.Count());
  EXPECT_EQ("P2", copy.ParamByName("a")->AsString());
}

}  // namespace
