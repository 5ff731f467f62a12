// Every printed document of the donation program, printed from a file whose
// names, addresses and amounts are as long as their columns allow; and the
// party's address on receipts and sale documents, whole on two lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/core/myVar.h"
#include "app/donation/PrnCertificate.h"
#include "app/donation/PrnCertificate3.h"
#include "app/donation/PrnDO.h"
#include "app/donation/PrnDonate.h"
#include "tests/app/core/support/ReportPrintouts.h"
#include "tests/app/donation/support/DocumentTest.h"

namespace {

const std::string kLong(kLongText);

class PrintedDocuments : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    const std::vector<TableRow> rows{
        {"h_person", {{"per_no", "ST99999999999"}, {"per_name", kLong}}},
        {"customer",
         {{"cust_no", "DONR999999"}, {"cust_name", kLong}, {"cust_add1", kLong}, {"cust_add2", kLong},
          {"cust_add4", kLong}, {"cust_zip", "10500"}, {"cust_tel", "02-123-4567, 081-234-5678"}}},
        {"g_donate_2",
         {{"bill_no", "DONA1999999"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR999999"},
          {"cust_name", kLong}, {"cust_add1", kLong}, {"cust_add2", kLong}, {"cust_add4", kLong},
          {"cust_zip", "10500"}, {"sale_no", "ST99999999999"}, {"app_for", kLong}, {"total", "9999999.99"},
          {"grand_total", "9999999.99"}}},
        {"donate",
         {{"bill_no", "DONA1999999"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR999999"},
          {"accessory_no", "8850123456789"}, {"accessory_name", kLong}, {"accessory_sn", kLong},
          {"qty", "1234.5"}, {"unit_name", kLong}, {"price", "8100.44"}, {"total", "9999999.99"}}},
        {"g_sale_2",
         {{"bill_no", "SALE9999999"}, {"bill_date", "10/03/2024"}, {"due_date", "10/04/2024"},
          {"cust_no", "DONR999999"}, {"credit_rate", "30 วัน"}, {"sale_no", "ST99999999999"}}},
        {"outstock",
         {{"bill_no", "SALE9999999"}, {"accessory_no", "8850123456789"}, {"accessory_name", kLong},
          {"accessory_sn", kLong}, {"qty", "1234.5"}, {"unit_name", kLong}, {"price", "81004.45"},
          {"total", "9999999.99"}}},
    };
    AppendRows(database_file_, rows);
    // The organisation's record that each kind of document reads.
    for (const char* table : {"tresksys", "sys_sys"}) RunStatement(LongOfficeStatement(table));
  }
};

TEST_F(PrintedDocuments, NoTwoTextsOfAnyDocumentRunIntoEachOther) {
  struct Case {
    const char* document;
    const char* number;
    const char* kind;
    std::function<TDonationDocument*()> make;
  };
  const Case cases[] = {
      {"receipt", "DONA1999999", "0", [] { return FormsApplication().CreateForm<TPrnDonate4s>(); }},
      {"receipt on A4", "DONA1999999", "0", [] { return FormsApplication().CreateForm<TPrnDonate8>(); }},
      {"certificate 1", "DONA1999999", "1", [] { return FormsApplication().CreateForm<TPrnCertificate1>(); }},
      {"certificate 2", "DONA1999999", "1", [] { return FormsApplication().CreateForm<TPrnCertificate2>(); }},
      {"certificate 3", "DONA1999999", "1", [] { return FormsApplication().CreateForm<TPrnCertificate3>(); }},
      {"sale on half a page", "SALE9999999", "0", [] { return FormsApplication().CreateForm<TPrnDO4s>(); }},
      {"sale on a page", "SALE9999999", "0", [] { return FormsApplication().CreateForm<TPrnDO8>(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    myVar.PrintBillNo = c.number;
    myVar.PrintDocKind = c.kind;
    myVar.PrintDocTitle = "ใบรับบริจาค";
    c.make()->Preview();
    user::ProcessEvents();
    EXPECT_EQ(PrintoutFaults(preview_->Last()), std::vector<std::string>{});
  }
}

TEST_F(PrintedDocuments, EveryReceiptPrintsItsPartysWholeNameAndItsTitleWithinItsRules) {
  struct Case {
    const char* document;
    const char* number;
    std::function<TDonationDocument*()> make;
    const char* name_item;
  };
  const Case cases[] = {
      {"receipt", "DONA1999999", [] { return FormsApplication().CreateForm<TPrnDonate4s>(); }, "QRLabel14"},
      {"receipt on A4", "DONA1999999", [] { return FormsApplication().CreateForm<TPrnDonate8>(); }, "QRLabel14"},
      {"sale on half a page", "SALE9999999", [] { return FormsApplication().CreateForm<TPrnDO4s>(); }, "QRLabel22"},
      {"sale on a page", "SALE9999999", [] { return FormsApplication().CreateForm<TPrnDO8>(); }, "QRLabel42"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    myVar.PrintBillNo = c.number;
    myVar.PrintDocKind = "0";
    myVar.PrintDocTitle = "ใบรับบริจาค";
    c.make()->Preview();
    user::ProcessEvents();
    const TQRPrintedReport& printout = preview_->Last();
    const TQRPrintedItem* name = printout.pages.at(0).Find(c.name_item);
    ASSERT_NE(name, nullptr);
    ASSERT_TRUE(IsLongText(name->text)) << name->text;
    std::string printed;
    for (const TQRTextLine& line : name->lines) printed += line.text;
    std::erase(printed, ' ');
    std::string whole = name->text;
    std::erase(whole, ' ');
    EXPECT_EQ(printed, whole);
    EXPECT_EQ(OverlappingTexts(printout), std::vector<std::string>{});
    EXPECT_EQ(TextsOffThePaper(printout), std::vector<std::string>{});
    // The title stands within the rules, which span the document's width.
    double rules_end = 0;
    for (const TQRPrintedItem& item : printout.pages.at(0).items) {
      if (item.item_kind == TQRItemKind::Shape) rules_end = std::max(rules_end, item.bounds.Right());
    }
    const TQRPrintedItem* title = printout.pages.at(0).Find("QRLabel1");
    ASSERT_NE(title, nullptr);
    EXPECT_LE(PrintedArea(*title).Right(), rules_end);
    // A sale's terms of payment stand a clear gap before their value.
    if (const TQRPrintedItem* terms = printout.pages.at(0).Find("QRLabel15"); terms != nullptr && terms->text == "กำหนดชำระเงิน") {
      EXPECT_GE(printout.pages.at(0).Find("CreditRate")->bounds.left - PrintedArea(*terms).Right(), 4.0);
    }
  }
}

// An address too long for one line, in the words that it is written in:
// Thai without blanks between its words, as an address is written. " " is a
// blank.
const std::vector<std::vector<std::string>> kAddressWords{
    {"99/123", " ", "หมู่บ้าน", "สวน", "หลวง", "พัฒนา", " ", "ซอย", "ราม", "คำแหง", " ", "24", " ", "แยก", " ",
     "5"},
    {"ถนน", "ราม", "คำแหง", " ", "แขวง", "หัว", "หมาก"},
    {"เขต", "บาง", "กะปิ", " ", "กรุงเทพ", "มหา", "นคร"},
    {"10240"}};

// The words of the address's parts, with a blank between two parts.
std::vector<std::string> Sentence(std::initializer_list<size_t> parts) {
  std::vector<std::string> words;
  for (const size_t part : parts) {
    if (!words.empty()) words.push_back(" ");
    words.insert(words.end(), kAddressWords[part].begin(), kAddressWords[part].end());
  }
  return words;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += word;
  return text;
}

std::string WithoutBlanks(std::string text) {
  std::erase(text, ' ');
  return text;
}

// What is wrong with the printed lines of an address made of `words`: lines
// that end inside a word, or that do not make up the whole address.
std::vector<std::string> AddressFaults(const TQRPrintedItem& item, const std::vector<std::string>& words) {
  std::vector<size_t> word_ends;
  size_t end = 0;
  for (const std::string& word : words) word_ends.push_back(end += WithoutBlanks(word).size());
  std::vector<std::string> found;
  std::string printed;
  for (const TQRTextLine& line : item.lines) {
    printed += WithoutBlanks(line.text);
    if (std::find(word_ends.begin(), word_ends.end(), printed.size()) == word_ends.end())
      found.push_back("\"" + line.text + "\" ends inside a word");
  }
  if (printed != WithoutBlanks(Joined(words))) found.push_back("prints \"" + printed + "\"");
  return found;
}

TEST_F(PrintedDocuments, TheWholeAddressPrintsOnASecondLineBrokenBetweenWords) {
  const std::string add1 = Joined(kAddressWords[0]);
  const std::string add2 = Joined(kAddressWords[1]);
  const std::string add4 = Joined(kAddressWords[2]);
  const std::string zip = Joined(kAddressWords[3]);
  const std::vector<TableRow> rows{
      {"customer",
       {{"cust_no", "DONR000001"},
        {"cust_name", "นายสมชาย ใจดี"},
        {"cust_add1", add1},
        {"cust_add2", add2},
        {"cust_add4", add4},
        {"cust_zip", zip}}},
      {"g_donate_2",
       {{"bill_no", "DONA1000001"},
        {"bill_date", "10/03/2024"},
        {"cust_no", "DONR000001"},
        {"cust_name", "นายสมชาย ใจดี"},
        {"cust_add1", add1},
        {"cust_add2", add2},
        {"cust_add4", add4},
        {"cust_zip", zip}}},
      {"g_sale_2", {{"bill_no", "SALE1000001"}, {"bill_date", "10/03/2024"}, {"cust_no", "DONR000001"}}}};
  AppendRows(database_file_, rows);
  const std::vector<std::string> whole = Sentence({0, 1, 2, 3});
  struct Case {
    const char* document;
    const char* number;
    std::function<TDonationDocument*()> make;
    // The address items, each with the words it prints.
    std::vector<std::pair<const char*, std::vector<std::string>>> address;
  };
  const Case cases[] = {
      {"receipt",
       "DONA1000001",
       [] { return FormsApplication().CreateForm<TPrnDonate4s>(); },
       {{"QRLabel13", whole}}},
      {"receipt on A4",
       "DONA1000001",
       [] { return FormsApplication().CreateForm<TPrnDonate8>(); },
       {{"QRLabel13", whole}}},
      {"sale on half a page",
       "SALE1000001",
       [] { return FormsApplication().CreateForm<TPrnDO4s>(); },
       {{"QRLabel13", whole}}},
      {"sale on a page",
       "SALE1000001",
       [] { return FormsApplication().CreateForm<TPrnDO8>(); },
       {{"QRLabel13", Sentence({0, 1})}, {"QRLabel18", Sentence({2, 3})}}},
  };
  const std::filesystem::path pdfs = std::filesystem::path(VTR_WINDOW_PICTURES).parent_path() / "documents";
  std::filesystem::create_directories(pdfs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    myVar.PrintBillNo = c.number;
    myVar.PrintDocKind = "0";
    myVar.PrintDocTitle = "ใบรับบริจาค";
    preview_->SetPdfFile((pdfs / (std::string(c.document) + ".pdf")).string());
    c.make()->Preview();
    user::ProcessEvents();
    const TQRPrintedReport& printout = preview_->Last();
    EXPECT_EQ(OverlappingTexts(printout), std::vector<std::string>{});
    for (const auto& [name, words] : c.address) {
      const TQRPrintedItem* address = printout.pages.at(0).Find(name);
      ASSERT_NE(address, nullptr) << name;
      EXPECT_EQ(AddressFaults(*address, words), std::vector<std::string>{}) << name;
    }
    EXPECT_GT(printout.pages.at(0).Find("QRLabel13")->lines.size(), 1u) << "too long for one line";
  }
}

}  // namespace
