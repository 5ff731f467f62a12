/*
 * Drives a report's Preview through a headless preview service that records each set of previewed
 * pages instead of showing a window. The fixture installs that service before each test and puts
 * the previous one back afterwards. It keeps a raw pointer so tests can read Previews(), Last()
 * and the PDF names offered for saving. The tests check the order of BeforePrint, AfterPrint and
 * AfterPreview, regeneration when printing from the preview, the offered file name, freeing the
 * host form inside AfterPreview, and that a cancelled or failing generation records no preview.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/report/PreviewService.h"
#include "platform/ui/Form.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Installs a headless preview for one test.
class HeadlessPreviewTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    // The raw pointer is taken before ownership moves to the service, so it stays valid until
    // TearDown swaps the previous service back.
    auto headless = std::make_unique<THeadlessPreview>();
    preview = headless.get();
    previous_ = SetPreviewService(std::move(headless));
  }
  void TearDown() override {
    SetPreviewService(std::move(previous_));
    UiTest::TearDown();
  }

  THeadlessPreview* preview = nullptr;

 private:
  std::unique_ptr<TQRPreviewService> previous_;
};

TEST_F(HeadlessPreviewTest, PreviewKeepsThePagesAndFiresAfterPreviewOnce) {
  DonationReceipt receipt;
  std::vector<std::string> events;
  // The receipt's own BeforePrint is kept and called first, so whatever it sets up before printing
  // still happens once the test adds its own handler.
  auto before_print = receipt.report->BeforePrint;
  receipt.report->BeforePrint = [&](TQuickRep* sender, bool& print) {
    before_print(sender, print);
    events.push_back("BeforePrint");
  };
  receipt.report->AfterPrint = [&](TObject*) { events.push_back("AfterPrint"); };
  receipt.report->AfterPreview = [&](TObject* sender) {
    EXPECT_EQ(receipt.report, sender);
    // Exactly one recorded preview while this handler runs shows that it fires after the pages
    // have reached the preview, not before.
    EXPECT_EQ(1u, preview->Previews().size()) << "AfterPreview comes once the preview has closed";
    events.push_back("AfterPreview");
  };
  receipt.report->Preview();
  EXPECT_EQ((std::vector<std::string>{"BeforePrint", "AfterPrint", "AfterPreview"}), events);
  ASSERT_EQ(1, preview->Last().PageCount());
  EXPECT_NE(nullptr, preview->Last().pages[0].FindText("ใบรับบริจาค"));
  EXPECT_EQ("400.00", preview->Last().pages[0].Find("QRLabel53")->text);
}

TEST_F(HeadlessPreviewTest, PrintingFromThePreviewGeneratesTheReportAgain) {
  ScratchFolder folder;
  DonationReceipt receipt;
  int before_print = 0;
  int after_print = 0;
  auto set_margins = receipt.report->BeforePrint;
  receipt.report->BeforePrint = [&](TQuickRep* sender, bool& print) {
    set_margins(sender, print);
    // The handlers reopen their queries: each generation reads the data anew.
    receipt.title->SetCaption("ใบรับบริจาค " + std::to_string(++before_print));
  };
  receipt.report->AfterPrint = [&](TObject*) { ++after_print; };
  TQRPrinterSettings printer;
  printer.output_file = folder.File("printed.pdf");
  preview->SetPrintFromPreview(printer);
  preview->SetPdfFile(folder.File("preview.pdf"));
  receipt.report->Preview();
  // Each handler runs twice, once for the preview and once more when the preview prints, and the
  // preview then holds the second generation's caption.
  EXPECT_EQ(2, before_print);
  EXPECT_EQ(2, after_print);
  EXPECT_EQ("ใบรับบริจาค 2", preview->Last().pages[0].Find("QRLabel1")->text);
  for (const char* file : {"printed.pdf", "preview.pdf"}) {
    EXPECT_NE(std::string::npos, CommandOutput("pdftotext '" + folder.File(file) + "' -").find("ใบรับบริจาค 2"))
        << file;
  }
}

TEST_F(HeadlessPreviewTest, SavingOffersTheDocumentsNumberOrTheReportsTitleAsTheFileName) {
  struct Case {
    const char* file_name;
    const char* title;
    const char* offered;
  };
  // The document's file name wins when it is set. Otherwise the title is used with its leading
  // space dropped and each '/', ':' and '"' turned into '-', as the third case shows. With
  // neither, a fixed name is offered.
  const Case cases[] = {
      {"DONA1000001", "ใบรับบริจาค", "DONA1000001.pdf"},
      {"", " รายงานทะเบียนฆราวาส", "รายงานทะเบียนฆราวาส.pdf"},
      {"", "รายจ่าย / ซื้อ: \"สรุป\"", "รายจ่าย - ซื้อ- -สรุป-.pdf"},
      {"", "", "ตัวอย่างก่อนพิมพ์.pdf"},
  };
  DonationReceipt receipt;
  for (const Case& c : cases) {
    receipt.report->SetFileName(c.file_name);
    receipt.report->SetReportTitle(c.title);
    receipt.report->Preview();
    EXPECT_EQ(c.offered, preview->PdfFileNames().back()) << c.title;
  }
}

TEST_F(HeadlessPreviewTest, HostFormFreedInAfterPreviewGoesWithItsReport) {
  struct Case {
    const char* how;
    bool release;
  };
  for (const Case& c : {Case{"delete", false}, Case{"Release", true}}) {
    SCOPED_TRACE(c.how);
    auto* host = FormsApplication().CreateForm<TForm>();
    bool destroyed = false;
    host->OnDestroy = [&](TObject*) { destroyed = true; };
    auto* report = new TQuickRep(host);
    AddLabel(AddBand(report, "DetailBand1", rbDetail, 30), "QRLabel1", "ใบอนุโมทนาบัตร", 0, 0);
    report->AfterPreview = [host, release = c.release](TObject*) {
      if (release) {
        host->Release();
      } else {
        delete host;
      }
    };
    report->Preview();
    // Release only queues the form's destruction, so the event loop must run before destroyed can
    // be true.
    user::ProcessEvents();
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(1, preview->Last().PageCount());
  }
}

TEST_F(HeadlessPreviewTest, FailedOrCancelledGenerationShowsNoPreview) {
  DonationReceipt receipt;
  int after_preview = 0;
  receipt.report->AfterPreview = [&](TObject*) { ++after_preview; };
  // Setting print to false cancels generation, and the second run throws from BeforePrint. Neither
  // leaves a preview or fires AfterPreview, so Last() has nothing to return and throws.
  receipt.report->BeforePrint = [](TQuickRep*, bool& print) { print = false; };
  receipt.report->Preview();
  receipt.report->BeforePrint = [](TQuickRep*, bool&) {
    throw EInvalidGraphic("Cannot open file \"mylogo.jpg\"");
  };
  EXPECT_THROW(receipt.report->Preview(), EInvalidGraphic);
  EXPECT_TRUE(preview->Previews().empty());
  EXPECT_EQ(0, after_preview);
  EXPECT_THROW(preview->Last(), EQuickReportError);
}

}  // namespace
