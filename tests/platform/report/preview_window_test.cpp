// The preview window itself: paging, zoom and a grab of a Thai receipt (kept in
// the build folder as report_preview_<platform>.png).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <algorithm>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QGlyphRun>
#include <QLabel>
#include <QPushButton>
#include <QRawFont>
#include <QScreen>
#include <QScrollArea>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>

#include "platform/report/PreviewService.h"
#include "platform/report/internal/QtReport.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

class PreviewWindowTest : public UiTest {
 protected:
  // Clears the installed preview service and keeps it to restore in TearDown, so the tests below
  // meet the preview window named QRPreview.
  void SetUp() override {
    UiTest::SetUp();
    previous_ = SetPreviewService(nullptr);
  }
  void TearDown() override {
    SetPreviewService(std::move(previous_));
    UiTest::TearDown();
  }

  // Runs `check` on the preview window once it shows, then closes it with its own button.
  void WhileShown(TQuickRep* report, const std::function<void(QWidget&)>& check) {
    bool shown = false;
    // The timer is queued before Preview starts its modal loop, so it fires inside that loop while
    // the window is active. Any other modal window is closed so the test cannot hang, and the
    // window's close button ends the loop so that Preview returns.
    QTimer::singleShot(0, [&] {
      QWidget* window = QApplication::activeModalWidget();
      if (window == nullptr || window->objectName() != "QRPreview") {
        ADD_FAILURE() << "no preview window";
        if (window != nullptr) window->close();
        return;
      }
      shown = true;
      check(*window);
      window->findChild<QPushButton*>("close")->click();
    });
    report->Preview();
    EXPECT_TRUE(shown);
  }

 private:
  std::unique_ptr<TQRPreviewService> previous_;
};

QString PageText(QWidget& window) {
  return window.findChild<QLabel*>("pageNumber")->text();
}

void Click(QWidget& window, const char* button) {
  window.findChild<QPushButton*>(button)->click();
}

TEST_F(PreviewWindowTest, PagesThroughTheReport) {
  DonationReceipt receipt;
  // With this detail height the receipt runs to three pages, as the page label checks below
  // expect.
  receipt.detail->SetHeight(300);
  receipt.report->SetReportTitle("ใบรับบริจาค");
  int after_preview = 0;
  receipt.report->AfterPreview = [&](TObject*) { ++after_preview; };
  WhileShown(receipt.report, [&](QWidget& window) {
    EXPECT_EQ(QString::fromUtf8("ใบรับบริจาค"), window.windowTitle());
    EXPECT_EQ(QString::fromUtf8("หน้า 1 จาก 3"), PageText(window));
    EXPECT_FALSE(window.findChild<QPushButton*>("prior")->isEnabled());
    Click(window, "next");
    EXPECT_EQ(QString::fromUtf8("หน้า 2 จาก 3"), PageText(window));
    Click(window, "last");
    EXPECT_EQ(QString::fromUtf8("หน้า 3 จาก 3"), PageText(window));
    EXPECT_FALSE(window.findChild<QPushButton*>("next")->isEnabled());
    Click(window, "prior");
    EXPECT_EQ(QString::fromUtf8("หน้า 2 จาก 3"), PageText(window));
    Click(window, "first");
    EXPECT_EQ(QString::fromUtf8("หน้า 1 จาก 3"), PageText(window));
    // AfterPreview has not fired while the window is open; it fires once, after the window closes,
    // as checked after WhileShown.
    EXPECT_EQ(0, after_preview);
  });
  EXPECT_EQ(1, after_preview);
}

// Enter presses the button that has the focus, as Space does and as in every
// other window; on the page it presses none.
TEST_F(PreviewWindowTest, EnterPressesTheFocusedButton) {
  DonationReceipt receipt;
  receipt.detail->SetHeight(300);
  // Return on the widget, as the keyboard gives it to the one with the focus.
  const auto press_enter_on = [](QWidget& widget) {
    widget.setFocus();
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QApplication::sendEvent(&widget, &enter);
  };
  WhileShown(receipt.report, [&](QWidget& window) {
    // Enter on the page area moves no page and leaves the window open. On a button it clicks that
    // button, so next pages forward and close hides the window.
    press_enter_on(*window.findChild<QScrollArea*>());
    EXPECT_EQ(QString::fromUtf8("หน้า 1 จาก 3"), PageText(window));
    EXPECT_TRUE(window.isVisible());
    press_enter_on(*window.findChild<QPushButton*>("next"));
    EXPECT_EQ(QString::fromUtf8("หน้า 2 จาก 3"), PageText(window));
    press_enter_on(*window.findChild<QPushButton*>("close"));
    EXPECT_FALSE(window.isVisible());
  });
}

TEST_F(PreviewWindowTest, OpensMaximisedAndZoomsToTheWindowOrToPrintedSize) {
  DonationReceipt receipt;
  WhileShown(receipt.report, [&](QWidget& window) {
    const QRect screen = window.screen()->availableGeometry();
    EXPECT_TRUE(window.isMaximized());
    // A maximised window should cover at least 95% of the screen's available area in each
    // direction.
    EXPECT_GE(window.frameGeometry().width(), screen.width() * 95 / 100);
    EXPECT_GE(window.frameGeometry().height(), screen.height() * 95 / 100);
    const auto* page = window.findChild<QLabel*>("page");
    const auto* viewport = window.findChild<QScrollArea*>()->viewport();
    // The fitted page fits the view and fills it in the dimension that binds it.
    auto expect_fitted = [&] {
      const QSizeF shown = page->pixmap().deviceIndependentSize();
      EXPECT_LE(shown.width(), viewport->width());
      EXPECT_LE(shown.height(), viewport->height());
      // The larger of the two ratios belongs to the binding dimension; at 0.95 or more the page
      // nearly fills the view that way.
      EXPECT_GE(std::max(shown.width() / viewport->width(), shown.height() / viewport->height()), 0.95)
          << shown.width() << " x " << shown.height() << " in " << viewport->width() << " x " << viewport->height();
    };
    expect_fitted();
    Click(window, "actualSize");
    // Printed size is the paper width at 96 dots per inch: 215.9 mm (612 points) gives 215.9 * 96
    // / 25.4 ≈ 816 pixels, within one pixel.
    EXPECT_NEAR(215.9 * 96 / 25.4, page->pixmap().deviceIndependentSize().width(), 1);
    Click(window, "fit");
    expect_fitted();
    // A tall window binds the page by its width.
    window.setWindowState(Qt::WindowNoState);
    window.resize(500, 900);
    // Lets the resize, and the refit it causes, take effect before the page is measured.
    QApplication::processEvents();
    expect_fitted();
  });
}

TEST_F(PreviewWindowTest, EmptyReportShowsNoPage) {
  DonationReceipt receipt;
  // An empty query with PrintIfEmpty off yields no pages, so the label shows the no-pages text and
  // printing and saving are disabled.
  receipt.report->SetDataSet(StaffQuery(&receipt.host, {}));
  receipt.report->SetPrintIfEmpty(false);
  WhileShown(receipt.report, [&](QWidget& window) {
    EXPECT_EQ(QString::fromUtf8("ไม่มีหน้าที่จะพิมพ์"), PageText(window));
    EXPECT_FALSE(window.findChild<QPushButton*>("print")->isEnabled());
    EXPECT_FALSE(window.findChild<QPushButton*>("savePdf")->isEnabled());
  });
}

TEST_F(PreviewWindowTest, SavingAsPdfAsksInThaiAndWritesTheFileChosen) {
  ScratchFolder folder;
  DonationReceipt receipt;
  receipt.report->SetFileName("DONA1000001");
  struct Label {
    const char* name;
    const char* text;
  };
  const Label labels[] = {{"lookInLabel", "ค้นหาใน:"}, {"fileNameLabel", "ชื่อไฟล์:"}, {"fileTypeLabel", "ชนิดไฟล์:"}};
  WhileShown(receipt.report, [&](QWidget& window) {
    bool asked = false;
    // Queued before savePdf is clicked, this runs inside the file dialog's modal loop, just as
    // WhileShown does for the window.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      asked = true;
      EXPECT_EQ(QString::fromUtf8("บันทึกเป็น PDF..."), dialog->windowTitle());
      for (const Label& label : labels) {
        const auto* shown = dialog->findChild<QLabel*>(label.name);
        ASSERT_NE(shown, nullptr) << label.name;
        EXPECT_EQ(QString::fromUtf8(label.text), shown->text());
      }
      const auto* up = dialog->findChild<QToolButton*>("toParentButton");
      ASSERT_NE(up, nullptr);
      EXPECT_EQ(QString::fromUtf8("ขึ้นไปหนึ่งระดับ"), up->toolTip());
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      ASSERT_NE(buttons, nullptr);
      std::vector<QString> captions;
      for (QAbstractButton* button : buttons->buttons()) captions.push_back(button->text());
      std::sort(captions.begin(), captions.end());
      EXPECT_EQ((std::vector<QString>{QString::fromUtf8("บันทึก"), QString::fromUtf8("ยกเลิก")}), captions);
      auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(name, nullptr);
      // The offered name is the report's FileName with .pdf added.
      EXPECT_EQ(QString::fromUtf8("DONA1000001.pdf"), name->text());
      const std::string artefact = std::string(VTR_TEST_PICTURES) + "/save_pdf_dialog_" + QGuiApplication::platformName().toStdString() + ".png";
      EXPECT_TRUE(dialog->grab().save(QString::fromStdString(artefact), "PNG"));
      // A full path typed into the name field and accepted becomes the chosen file; the check
      // after WhileShown reads the PDF written there.
      name->setText(QString::fromStdString(folder.File("เอกสาร.pdf")));
      for (QAbstractButton* button : buttons->buttons()) {
        if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole) button->click();
      }
    });
    Click(window, "savePdf");
    EXPECT_TRUE(asked);
  });
  EXPECT_NE(std::string::npos, CommandOutput("pdftotext '" + folder.File("เอกสาร.pdf") + "' -").find("ใบรับบริจาค"));
}

// The glyphs Qt's text layout picks: index 0 is the empty box of a missing character.
QList<QGlyphRun> Shape(const QString& text, const QFont& font) {
  // A single line holding the whole text is laid out, so glyphRuns gives one run for each font
  // used to shape it.
  QTextLayout layout(text, font);
  layout.beginLayout();
  layout.createLine();
  layout.endLayout();
  return layout.glyphRuns();
}

int DarkPixels(const QImage& image, QRect area) {
  int dark = 0;
  // Clipping keeps the loops inside the image, so an area partly off the grab counts only the
  // pixels that are on it.
  area = area.intersected(image.rect());
  // A lightness below 100 on Qt's 0–255 scale counts as dark.
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x)
      dark += image.pixelColor(x, y).lightness() < 100 ? 1 : 0;
  }
  return dark;
}

TEST_F(PreviewWindowTest, ThaiReceiptIsShapedOnScreen) {
  DonationReceipt receipt;
  const QFont font = ReportFont(receipt.title->Font());
  for (const char* text : {"ใบรับบริจาค", "ขออนุโมทนา", "ผ้าป่า"}) {
    for (const QGlyphRun& run : Shape(QString::fromUtf8(text), font)) {
      // Every run must be Umpush with no glyph index 0, so no character fell back to another font
      // or to the empty box.
      EXPECT_EQ("Umpush", run.rawFont().familyName());
      for (quint32 glyph : run.glyphIndexes()) EXPECT_NE(0u, glyph) << text;
    }
  }
  // Vowels and tone marks stack on their consonants: they add no width.
  const QFontMetricsF metrics(font);
  // Equal advances with and without the marks above the consonants show that those marks have zero
  // width and stack.
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromUtf8("บรจาค")),
                   metrics.horizontalAdvance(QString::fromUtf8("บริจาค")));
  EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(QString::fromUtf8("ผาปา")),
                   metrics.horizontalAdvance(QString::fromUtf8("ผ้าป่า")));

  const TQRPrintedReport pages = receipt.report->Render();
  // The bounds come from a separate render, in the same units as paper_width, so they scale to the
  // screen by dots_per_mm below.
  const TQRRect title = pages.pages[0].Find("QRLabel1")->bounds;
  WhileShown(receipt.report, [&](QWidget& window) {
    Click(window, "actualSize");
    const QImage grab = window.grab().toImage();
    const std::string artefact = std::string(VTR_TEST_PICTURES) + "/report_preview_" + QGuiApplication::platformName().toStdString() + ".png";
    EXPECT_TRUE(grab.save(QString::fromStdString(artefact), "PNG"));
    // Where the window shows the title: the page is centred in its view.
    const auto* page = window.findChild<QLabel*>("page");
    const QSizeF shown = page->pixmap().deviceIndependentSize();
    // The pixmap is centred in its label, so half the spare width and height is added to the
    // label's top-left corner in window coordinates.
    const QPointF corner = QPointF(page->mapTo(&window, QPoint(0, 0))) +
                           QPointF(page->width() - shown.width(), page->height() - shown.height()) / 2;
    const double dots_per_mm = shown.width() / pages.paper_width;
    // The grab is in device pixels, so window coordinates are multiplied by the device pixel
    // ratio, e.g. 2 on a doubled display.
    const double ratio = grab.devicePixelRatio();
    const QRect title_area(QPoint(static_cast<int>((corner.x() + title.left * dots_per_mm) * ratio),
                                  static_cast<int>((corner.y() + title.top * dots_per_mm) * ratio)),
                           QSize(static_cast<int>(title.width * dots_per_mm * ratio),
                                 static_cast<int>(title.height * dots_per_mm * ratio)));
    // At least one pixel in 40 of the title's box must be dark, and a box of the same size two
    // title heights lower must have none.
    EXPECT_GT(DarkPixels(grab, title_area), title_area.width() * title_area.height() / 40) << artefact;
    EXPECT_EQ(0, DarkPixels(grab, title_area.translated(0, title_area.height() * 2))) << "below the title";
  });
}

}  // namespace
