// Every printed document of the donation program, printed from a file whose
// texts are as long as their columns hold and whose amounts are the widest
// the documents print: each text whole within the document's rules; and the
// party's address on receipts and sale documents, broken between words.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "app/core/BahtText.h"
#include "app/core/myVar.h"
#include "app/donation/PrnCertificate.h"
#include "app/donation/PrnCertificate3.h"
#include "app/donation/PrnDO.h"
#include "app/donation/PrnDonate.h"
#include "app/donation/cdonate.h"
#include "tests/app/core/support/LongestTexts.h"
#include "tests/app/core/support/PrintedWhole.h"
#include "tests/app/donation/support/DocumentTest.h"

namespace {

// A document line of `table` with the longest texts its columns hold.
TableRow LongestLine(const char* table, const char* bill) {
  // The numbers are fixed at the widest values a line can hold, and only the three text columns
  // are filled to their column length; bill ties the line to its document's number.
  return {table,
          {{"bill_no", bill},
           {"bill_date", "10/03/2024"},
           {"accessory_no", "885012345678901"},
           {"accessory_name", LongestText(table, "accessory_name")},
           {"accessory_sn", LongestText(table, "accessory_sn")},
           {"qty", "99999.99"},
           {"unit_name", LongestText(table, "unit_name")},
           {"price", "9999999.99"},
           {"disc_rate", "99.99"},
           {"total", kWidestAmount}}};
}

// A file whose every printed text is as long as its column holds: a donation,
// a sale, their donor and customer, the staff member and the organisation.
class PrintedDocuments : public DocumentTest {
 protected:
  void SetUp() override {
    DocumentTest::SetUp();
    // The same staff number goes on the donation's sale_no and on the h_person row, so the
    // documents can look up the staff member's longest name.
    const std::string staff = "ST99999999999";
    TableRow donation{"g_donate_2",
                      {{"bill_no", "DONA1999999"},
                       {"bill_date", "10/03/2024"},
                       {"sale_no", staff},
                       {"total", kWidestAmount},
                       {"grand_total", kWidestAmount}}};
    TableRow customer{"customer",
                      {{"cust_no", "DONR9999999999999999"},
                       {"cust_zip", "10270"},
                       {"cust_tel", std::string(kLongestPhones)}}};
    // The name and address go on both the customer and the donation, each filled to its own
    // table's column length, since the two tables may hold different lengths.
    for (const char* column : {"cust_name", "cust_add1", "cust_add2", "cust_add4"}) {
      customer.Values.push_back({column, LongestText("customer", column)});
      donation.Values.push_back({column, LongestText("g_donate_2", column)});
    }
    // The donation's zip is filled to its column length, while the customer keeps a real postal
    // code.
    for (const char* column : {"cust_zip", "app_for"})
      donation.Values.push_back({column, LongestText("g_donate_2", column)});
    const std::vector<TableRow> rows{
        {"h_person", {{"per_no", staff}, {"per_name", LongestText("h_person", "per_name")}}},
        customer,
        donation,
        LongestLine("donate", "DONA1999999"),
        {"g_sale_2",
         {{"bill_no", "SALE9999999"},
          {"bill_date", "10/03/2024"},
          {"due_date", "10/04/2024"},
          {"cust_no", "DONR9999999999999999"},
          {"credit_rate", LongestText("g_sale_2", "credit_rate")},
          {"sale_no", staff}}},
        LongestLine("outstock", "SALE9999999"),
    };
    AppendRows(database_file_, rows);
    // The organisation's record that each kind of document reads.
    for (const char* table : {"tresksys", "sys_sys"}) RunStatement(LongestOfficeStatement(table));
    // The logo takes room beside the organisation's lines.
    ASSERT_TRUE(user::SavePhoto(folder_.File("mylogo.jpg")));
    myVar.PrintLogo = "1";
  }

  // The stored texts that a document prints, by their columns.
  static std::vector<std::string> Stored(std::initializer_list<std::pair<const char*, const char*>> columns) {
    std::vector<std::string> texts;
    // The texts keep the order of the columns given, so donor[0] below is the donor's name.
    for (const auto& [table, column] : columns) texts.push_back(LongestText(table, column));
    return texts;
  }
};

TEST_F(PrintedDocuments, EveryTextOfEveryDocumentPrintsWholeWithinItsRules) {
  const std::vector<std::string> organisation = Stored(
      {{"tresksys", "of_name"}, {"tresksys", "of_add1"}, {"tresksys", "of_add2"}, {"tresksys", "of_add4"}});
  const std::vector<std::string> donor = Stored({{"g_donate_2", "cust_name"},
                                                 {"g_donate_2", "cust_add1"},
                                                 {"g_donate_2", "cust_add2"},
                                                 {"g_donate_2", "cust_add4"},
                                                 {"g_donate_2", "cust_zip"}});
  const std::vector<std::string> customer = Stored({{"customer", "cust_name"},
                                                    {"customer", "cust_add1"},
                                                    {"customer", "cust_add2"},
                                                    {"customer", "cust_add4"}});
  const auto line = [](const char* table) {
    return Stored({{table, "accessory_name"}, {table, "accessory_sn"}, {table, "unit_name"}});
  };
  // The widest amount in words, which the certificates and the page-sized sale documents print
  // beside the figures.
  const std::string words = BahtToText(kWidestAmount);
  struct Case {
    const char* document;
    const char* number;
    const char* kind;
    std::string_view title;
    std::function<TDonationDocument*()> make;
    // Groups of texts that are joined into one list before the check, so one group such as
    // organisation can be shared between cases.
    std::vector<std::vector<std::string>> stored;
  };
  // The sale documents are each printed twice: kind "0" titles them as a delivery note and kind
  // "1" as a sale receipt. Certificates 1 and 2 print only the donor's name, the line's name and
  // the amount in words, while certificate 3 prints the whole donor, the purpose and the staff
  // member's name.
  const Case cases[] = {
      {"receipt",
       "DONA1999999",
       "0",
       kReceiptTitle,
       [] { return FormsApplication().CreateForm<TPrnDonate4s>(); },
       {organisation, donor, line("donate")}},
      {"receipt on A4",
       "DONA1999999",
       "0",
       kReceiptTitle,
       [] { return FormsApplication().CreateForm<TPrnDonate8>(); },
       {organisation, donor, line("donate")}},
      {"certificate 1",
       "DONA1999999",
       "1",
       kCertificateTitle,
       [] { return FormsApplication().CreateForm<TPrnCertificate1>(); },
       {organisation, {donor[0], LongestText("donate", "accessory_name"), words}}},
      {"certificate 2",
       "DONA1999999",
       "1",
       kCertificateTitle,
       [] { return FormsApplication().CreateForm<TPrnCertificate2>(); },
       {organisation, {donor[0], LongestText("donate", "accessory_name"), words}}},
      {"certificate 3",
       "DONA1999999",
       "1",
       kCertificateTitle,
       [] { return FormsApplication().CreateForm<TPrnCertificate3>(); },
       {donor, Stored({{"g_donate_2", "app_for"}, {"h_person", "per_name"}}), {words}}},
      {"delivery note on half a page",
       "SALE9999999",
       "0",
       "ใบส่งสินค้า",
       [] { return FormsApplication().CreateForm<TPrnDO4s>(); },
       {organisation, customer, line("outstock")}},
      {"sale receipt on half a page",
       "SALE9999999",
       "1",
       "ใบเสร็จรับเงิน",
       [] { return FormsApplication().CreateForm<TPrnDO4s>(); },
       {organisation, customer, line("outstock")}},
      {"delivery note on a page",
       "SALE9999999",
       "0",
       "ใบส่งสินค้า",
       [] { return FormsApplication().CreateForm<TPrnDO8>(); },
       {organisation, customer, line("outstock"), {LongestText("g_sale_2", "credit_rate"), words}}},
      {"sale receipt on a page",
       "SALE9999999",
       "1",
       "ใบเสร็จรับเงิน",
       [] { return FormsApplication().CreateForm<TPrnDO8>(); },
       {organisation, customer, line("outstock"), {LongestText("g_sale_2", "credit_rate"), words}}},
  };
  // The PDF files go into a folder named documents beside the folder of VTR_WINDOW_PICTURES, made
  // if it is not there yet.
  const std::filesystem::path pdfs = std::filesystem::path(VTR_WINDOW_PICTURES).parent_path() / "documents";
  std::filesystem::create_directories(pdfs);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    myVar.PrintBillNo = c.number;
    myVar.PrintDocKind = c.kind;
    myVar.PrintDocTitle = c.title;
    // Each case writes a PDF named after its document, so the printout of a failing case can be
    // opened by that name.
    const std::string pdf = (pdfs / (std::string(c.document) + ".pdf")).string();
    preview_->SetPdfFile(pdf);
    // A new form is made for each case; events are processed before the last printout of the
    // preview is read.
    c.make()->Preview();
    user::ProcessEvents();
    std::vector<std::string> stored;
    for (const std::vector<std::string>& texts : c.stored)
      stored.insert(stored.end(), texts.begin(), texts.end());
    // Comparing with an empty vector makes the failure print every text that was cut or ran
    // outside the rules.
    EXPECT_EQ(WholeTextFaults(preview_->Last(), pdf, stored), std::vector<std::string>{});
  }
}

TEST_F(PrintedDocuments, EveryReceiptPrintsItsPartysWholeNameAndItsTitleWithinItsRules) {
  struct Case {
    const char* document;
    const char* number;
    std::function<TDonationDocument*()> make;
    const char* name_item;
    const char* party_table;  // where the name is read from
  };
  const Case cases[] = {
      {"receipt", "DONA1999999", [] { return FormsApplication().CreateForm<TPrnDonate4s>(); }, "QRLabel14",
       "g_donate_2"},
      {"receipt on A4", "DONA1999999", [] { return FormsApplication().CreateForm<TPrnDonate8>(); },
       "QRLabel14", "g_donate_2"},
      {"sale on half a page", "SALE9999999", [] { return FormsApplication().CreateForm<TPrnDO4s>(); },
       "QRLabel22", "customer"},
      {"sale on a page", "SALE9999999", [] { return FormsApplication().CreateForm<TPrnDO8>(); }, "QRLabel42",
       "customer"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.document);
    myVar.PrintBillNo = c.number;
    myVar.PrintDocKind = "0";
    myVar.PrintDocTitle = "ใบรับบริจาค";
    c.make()->Preview();
    user::ProcessEvents();
    const TQRPrintedReport& printout = preview_->Last();
    // pages.at(0) throws rather than reading past the end when the printout has no page.
    const TQRPrintedItem* name = printout.pages.at(0).Find(c.name_item);
    ASSERT_NE(name, nullptr);
    // The ASSERT first makes sure the item holds the whole stored name, so the comparison below is
    // of its broken lines alone.
    ASSERT_EQ(name->text, LongestText(c.party_table, "cust_name"));
    std::string printed;
    for (const TQRTextLine& line : name->lines) printed += line.text;
    // Blanks are removed from both sides, since a break at a blank may keep or drop it; what stays
    // must match byte for byte, so no part of the name is lost between lines.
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
    // The title's printed area, not its bounds, must end within the rules.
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
  // A blank goes between parts but not before the first: Sentence({0, 1}) gives part 0's 16 words,
  // then " ", then part 1's 7 words, 24 entries in all.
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
  // word_ends holds the running byte length of the address without blanks at the end of each word;
  // a blank adds nothing, so its end equals the word before it. With "99/123" first, the first end
  // is 6, the blank after it also 6.
  for (const std::string& word : words) word_ends.push_back(end += WithoutBlanks(word).size());
  std::vector<std::string> found;
  std::string printed;
  for (const TQRTextLine& line : item.lines) {
    printed += WithoutBlanks(line.text);
    // After each line, the length printed so far must be one of those ends; any other length means
    // the line broke inside a word.
    if (std::find(word_ends.begin(), word_ends.end(), printed.size()) == word_ends.end())
      found.push_back("\"" + line.text + "\" ends inside a word");
  }
  // The lines together must also make the whole address, so a dropped or repeated piece is found
  // even when each break falls between words.
  if (printed != WithoutBlanks(Joined(words))) found.push_back("prints \"" + printed + "\"");
  return found;
}

TEST_F(PrintedDocuments, TheWholeAddressPrintsOnASecondLineBrokenBetweenWords) {
  const std::string add1 = Joined(kAddressWords[0]);
  const std::string add2 = Joined(kAddressWords[1]);
  const std::string add4 = Joined(kAddressWords[2]);
  const std::string zip = Joined(kAddressWords[3]);
  // The customer and the donation hold the same address, and the sale reaches it through the
  // customer's number.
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
  // The page-sized sale document prints the address in two items, parts 0 and 1 in QRLabel13 and
  // parts 2 and 3 in QRLabel18; every other document prints it all in QRLabel13.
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
    // Without a second line the break check would pass with no break at all, so QRLabel13 must
    // print on more than one line.
    EXPECT_GT(printout.pages.at(0).Find("QRLabel13")->lines.size(), 1u) << "too long for one line";
  }
}

}  // namespace
