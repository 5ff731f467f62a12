// Every printed document of the donation program, printed from a file whose
// names, addresses and amounts are as long as their columns allow.
#include <gtest/gtest.h>

#include <functional>
#include <string>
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

}  // namespace
