/*
 * Checks how the report's text, system-data, expression, label, shape and image items turn a
 * dataset's rows into printed items. Each test adds items to the detail band that the fixture
 * builds over Query1, then calls Render and reads the printed pages back by item name. Because the
 * band prints once per row, each item prints twice: first for the filled row, then for the
 * all-null one. Positions and sizes are given in design pixels and come back in printed units,
 * scaled by kPixel. TextWidth, LineMetrics and WrapText measure the text, and the printed layout
 * must agree with them.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>

#include "platform/report/internal/TextMetrics.h"
#include "platform/rtl/DateTime.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ThaiDate.h"
#include "tests/platform/report/ReportTestSupport.h"
#include "tests/support/ScratchFolder.h"

namespace {

// Printed size of one design pixel; the image test shows a 96-pixel-wide item printing 25.4 wide.
constexpr double kPixel = 25.4 / 96;

// A report with one detail band over a query of one field of each kind, whose
// second row is all null.
class TextItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each field is given as name and type, plus a size for the string; host owns the dataset, so
    // it goes with the fixture.
    query = new TArrayDataSet(&host, {{"AMOUNT", ftFloat},
                                      {"COUNT", ftInteger},
                                      {"DAY", ftDate},
                                      {"NAME", ftString, 30},
                                      {"PRICE", ftCurrency}});
    // The name is what lets expressions refer to the dataset as Query1.
    query->SetName("Query1");
    query->Open();
    query->Append();
    query->FieldByName("AMOUNT")->SetAsFloat(1250.5);
    query->FieldByName("COUNT")->SetAsInteger(7);
    query->FieldByName("DAY")->SetAsDateTime(EncodeDate(2024, 3, 5));
    query->FieldByName("NAME")->SetAsString("ผ้าป่า");
    query->FieldByName("PRICE")->SetAsFloat(1.005);
    query->Post();
    // Appending and posting without setting any field leaves every field of the second row null.
    query->Append();
    query->Post();
    report = new TQuickRep(&host);
    report->SetDataSet(query);
    // 30 is the band's height in design pixels; AddBand comes from the report test support.
    detail = AddBand(report, "DetailBand1", rbDetail, 30);
  }

  // Adds a data-bound text at the band's top left, passing the mask as given, an empty one
  // included.
  TQRDBText* AddField(const std::string& name, const std::string& field, const std::string& mask) {
    auto* text = AddItem<TQRDBText>(detail, name, 0, 0);
    text->SetDataSet(query);
    text->SetDataField(field);
    text->SetMask(mask);
    return text;
  }

  // The item of that name as printed for each row.
  std::vector<std::string> Printed(const std::string& name) {
    // Renders anew on every call and keeps the pages in the fixture, so item pointers from
    // AllItems stay valid while the fixture lives.
    pages = report->Render();
    std::vector<std::string> texts;
    // AllItems gives the printed copies in print order, one per detail row.
    for (const TQRPrintedItem* item : AllItems(pages, name)) texts.push_back(item->text);
    return texts;
  }

  TComponent host{nullptr};
  TArrayDataSet* query = nullptr;
  TQuickRep* report = nullptr;
  TQRBand* detail = nullptr;
  TQRPrintedReport pages;
};

TEST_F(TextItemsTest, FieldTextsGoThroughTheirMasks) {
  struct Case {
    const char* field;
    const char* mask;
    const char* first_row;
  };
  // An empty mask prints the plain value, 1250.5 with no trailing zero; PRICE must print 1.01, not
  // the 1.00 that rounding the binary double nearest 1.005 would give; the DAY year prints 543
  // more than the one encoded; a numeric mask on the string NAME leaves it as it is.
  const Case cases[] = {
      {"AMOUNT", "##,###,##0.00", "1,250.50"},
      {"AMOUNT", "", "1250.5"},
      {"PRICE", "0.00", "1.01"},
      {"COUNT", "000", "007"},
      {"DAY", "", "05/03/2567"},
      {"DAY", "yyyy-mm-dd", "2567-03-05"},
      {"NAME", "##0.00", "ผ้าป่า"},
      {"NAME", "", "ผ้าป่า"},
  };
  int index = 0;
  // Items are numbered from 1 in case order, so the second loop finds each one by the same name.
  for (const Case& c : cases) AddField("QRDBText" + std::to_string(++index), c.field, c.mask);
  pages = report->Render();
  index = 0;
  for (const Case& c : cases) {
    const auto rows = AllItems(pages, "QRDBText" + std::to_string(++index));
    // Two printed copies, one per row, or the index below would be out of range.
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(c.first_row, rows[0]->text) << c.field << " " << c.mask;
    EXPECT_EQ("", rows[1]->text) << "a null " << c.field << " prints nothing";
  }
}

TEST_F(TextItemsTest, FieldOfAClosedDatasetPrintsNothing) {
  // other_host is declared after the fixture's members and frees the second dataset when the test
  // ends.
  TComponent other_host(nullptr);
  auto* other = StaffQuery(&other_host, {{"1", "ผ้าป่า", 1, ""}});
  auto* text = AddField("QRDBText1", "per_name", "");
  // This replaces Query1 as the item's dataset; the rows still come from the report's own dataset,
  // so two copies print.
  text->SetDataSet(other);
  // Closed before rendering, so each copy prints empty.
  other->Close();
  EXPECT_EQ((std::vector<std::string>{"", ""}), Printed("QRDBText1"));
}

TEST_F(TextItemsTest, FieldItemForgetsAFreedDataset) {
  // With no owner, the test itself must free this dataset.
  auto* other = StaffQuery(nullptr, {{"1", "ผ้าป่า", 1, ""}});
  auto* text = AddField("QRDBText1", "per_name", "");
  text->SetDataSet(other);
  // The item must drop its link when the dataset goes, as the next check shows, and still print an
  // empty text for each row.
  delete other;
  EXPECT_EQ(nullptr, text->DataSet());
  EXPECT_EQ((std::vector<std::string>{"", ""}), Printed("QRDBText1"));
}

TEST_F(TextItemsTest, SystemDataOfTheRun) {
  struct Case {
    TQRSysDataType data;
    const char* text;
    const char* second_row;  // a clock's digits as 9
  };
  // The second row is the one compared: the clock kinds are masked there, the page-number text
  // carries its prefix, and the detail count has reached 2.
  const Case cases[] = {
      {qrsDate, "", "99/99/9999"},
      {qrsTime, "เวลา ", "เวลา 99:99:99"},
      {qrsDateTime, "", "99/99/9999 99:99:99"},
      {qrsPageNumber, "หน้า ", "หน้า 1"},
      {qrsDetailNo, "", "2"},
      {qrsReportTitle, "", "รายงานการบริจาค"},
  };
  report->SetReportTitle("รายงานการบริจาค");
  int index = 0;
  for (const Case& c : cases) {
    auto* item = AddItem<TQRSysData>(detail, "QRSysData" + std::to_string(++index), 0, 0);
    item->SetData(c.data);
    item->SetText(c.text);
  }
  pages = report->Render();
  index = 0;
  for (const Case& c : cases) {
    const auto rows = AllItems(pages, "QRSysData" + std::to_string(++index));
    ASSERT_EQ(2u, rows.size());
    std::string printed = rows[1]->text;
    // Only the clock-based kinds have their digits masked, so the result does not depend on when
    // the test runs.
    if (c.data == qrsDate || c.data == qrsTime || c.data == qrsDateTime) {
      std::replace_if(
          printed.begin(), printed.end(), [](char digit) { return digit >= '0' && digit <= '9'; }, '9');
    }
    EXPECT_EQ(c.second_row, printed);
  }
  // The first row's date must match today's date as BuddhistDateText writes it.
  EXPECT_EQ(BuddhistDateText(Date()), AllItems(pages, "QRSysData1")[0]->text);
}

TEST_F(TextItemsTest, ExpressionOfAFieldPrintsTheCurrentRow) {
  auto* expr = AddItem<TQRExpr>(detail, "QRExpr1", 0, 0);
  // A field qualified by a dataset is found through that dataset's name, and the mask applies as
  // it does for data-bound texts.
  expr->SetExpression("Query1.AMOUNT");
  expr->SetMask("#,##0.00");
  auto* name = AddItem<TQRExpr>(detail, "QRExpr2", 0, 0);
  // A bare lowercase name still finds the NAME field of the report's dataset; the null second row
  // prints empty.
  name->SetExpression("name");
  EXPECT_EQ((std::vector<std::string>{"1,250.50", ""}), Printed("QRExpr1"));
  EXPECT_EQ((std::vector<std::string>{"ผ้าป่า", ""}), Printed("QRExpr2"));
}

TEST_F(TextItemsTest, SumOfADatasetOfTheHostForm) {
  // Query9 belongs to the same host as the report, which lets the expression find it by name; its
  // one row holds a salary of 10.
  StaffQuery(&host, {{"1", "ก", 10, ""}}, "Query9");
  auto* expr = AddItem<TQRExpr>(detail, "QRExpr1", 0, 0);
  expr->SetExpression("SUM(Query9.per_salary)");
  expr->SetMask("0.00");
  // Printed in the detail band, the sum covers the row it prints on only.
  EXPECT_EQ((std::vector<std::string>{"10.00", "10.00"}), Printed("QRExpr1"));
}

TEST_F(TextItemsTest, ExpressionsThatCannotBeEvaluatedRaiseNamingTheItem) {
  struct Case {
    const char* expression;
    const char* message;
  };
  // Each message starts with the item's name. An unknown dataset gets its own message, while an
  // unknown function, a missing parenthesis or a missing field name all quote the expression as
  // given.
  const Case cases[] = {
      {"AVG(Query1.AMOUNT)", "QRExpr1: cannot evaluate the expression 'AVG(Query1.AMOUNT)'"},
      {"SUM(Query1.AMOUNT", "QRExpr1: cannot evaluate the expression 'SUM(Query1.AMOUNT'"},
      {"Query1.", "QRExpr1: cannot evaluate the expression 'Query1.'"},
      {"SUM(Query7.AMOUNT)", "QRExpr1: the dataset 'Query7' is not known"},
  };
  auto* expr = AddItem<TQRExpr>(detail, "QRExpr1", 0, 0);
  for (const Case& c : cases) {
    // The same item is reused, so each failed Render must leave the report able to render again.
    expr->SetExpression(c.expression);
    try {
      report->Render();
      ADD_FAILURE() << "no error for " << c.expression;
    } catch (const EQuickReportError& error) {
      EXPECT_EQ(c.message, error.Message());
    }
  }
  // An unknown field of a known dataset raises the database error, not the report's own.
  expr->SetExpression("SUM(Query1.NOPE)");
  EXPECT_THROW(report->Render(), EDatabaseError);
}

TEST_F(TextItemsTest, LabelsPlaceThemselvesByAlignmentAutoSizeAndBand) {
  struct Case {
    TAlignment alignment;
    bool auto_size;
    bool align_to_band;
  };
  // Fixed-width labels are tried only left- and right-justified; each label starts at 100,4 and is
  // 200 design pixels wide.
  const Case cases[] = {
      {taLeftJustify, true, false},  {taRightJustify, true, false},  {taCenter, true, false},
      {taLeftJustify, false, false}, {taRightJustify, false, false}, {taLeftJustify, true, true},
      {taRightJustify, true, true},  {taCenter, true, true},
  };
  const std::string caption = "รวมทั้งสิ้น";
  int index = 0;
  for (const Case& c : cases) {
    auto* label = AddItem<TQRLabel>(detail, "QRLabel" + std::to_string(++index), 100, 4, 200, 20);
    label->SetCaption(caption);
    label->SetAlignment(c.alignment);
    label->SetAutoSize(c.auto_size);
    label->SetAlignToBand(c.align_to_band);
  }
  pages = report->Render();
  const TQRPrintedPage& page = pages.pages[0];
  const TQRRect band = page.BandsOf(rbDetail)[0]->bounds;
  // Measured in design pixels and then scaled, like every expected value here.
  const double text_width = TextWidth(report->Font(), caption) * kPixel;
  const double design_left = band.left + 100 * kPixel;
  // The design item spans 100 to 300 pixels from the band's left.
  const double design_right = band.left + 300 * kPixel;
  index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE("case " + std::to_string(index + 1));
    const TQRPrintedItem* item = page.Find("QRLabel" + std::to_string(++index));
    ASSERT_NE(nullptr, item);
    ASSERT_EQ(1u, item->lines.size());
    EXPECT_NEAR(c.auto_size ? text_width : 200 * kPixel, item->bounds.width, 1e-6);
    EXPECT_NEAR(band.top + 4 * kPixel, item->bounds.top, 1e-6);
    // Fixed-width labels and left-justified auto-sized ones keep their design left.
    double expected_left = design_left;
    // With AlignToBand the band is the frame: left starts at the band's left, right ends at its
    // right, and centre splits the spare width evenly.
    if (c.align_to_band) {
      expected_left = c.alignment == taLeftJustify    ? band.left
                      : c.alignment == taRightJustify ? band.Right() - item->bounds.width
                                                      : band.left + (band.width - item->bounds.width) / 2;
    } else if (c.auto_size && c.alignment == taRightJustify) {
      // An auto-sized right-justified label keeps its right design edge, so it grows or shrinks
      // toward the left.
      expected_left = design_right - text_width;
    } else if (c.auto_size && c.alignment == taCenter) {
      // A centred auto-sized label keeps its design centre, 200 pixels in.
      expected_left = (design_left + design_right - text_width) / 2;
    }
    EXPECT_NEAR(expected_left, item->bounds.left, 1e-6);
    // The text itself sits in the item by the alignment.
    const double line_left = item->lines[0].left - item->bounds.left;
    // This is zero for an auto-sized label, whose width equals the text's.
    const double room = item->bounds.width - text_width;
    EXPECT_NEAR(c.alignment == taLeftJustify    ? 0
                : c.alignment == taRightJustify ? room
                                                : room / 2,
                line_left, 1e-6);
    // The baseline lies below the item's top, so the text draws inside it.
    EXPECT_GT(item->lines[0].baseline, item->bounds.top);
  }
}

// Thai vowels and tone marks that sit above or below their consonant.
bool IsThaiMark(char32_t c) {
  // The ranges are code points, so the text must be decoded first, as FirstCodePoint does.
  return c == 0x0E31 || (c >= 0x0E34 && c <= 0x0E3A) || (c >= 0x0E47 && c <= 0x0E4E);
}

char32_t FirstCodePoint(const std::string& text) {
  const QString q = QString::fromStdString(text);
  // An empty text gives 0, which is no mark, so an empty line passes the mark check.
  return q.isEmpty() ? 0 : q.toUcs4().front();
}

TEST_F(TextItemsTest, WordWrapBreaksThaiTextAtWordsWithinTheWidth) {
  // The caption holds a double space, and breaks may drop spaces at line ends, so the lines are
  // compared later with every space removed.
  const std::string blessing = "ขออำนาจคุณพระศรีรัตนตรัย และบุญกุศลที่บำเพ็ญนี้ จงดลบันดาลให้ท่านและครอบครัว  เจริญด้วยอายุ";
  // 180 pixels wide, starting 10 in, which is far narrower than the caption.
  auto* label = AddItem<TQRLabel>(detail, "QRLabel5", 10, 0, 180, 20);
  label->SetCaption(blessing);
  label->SetWordWrap(true);
  label->Font().SetName("CordiaUPC");
  label->Font().SetSize(14);
  pages = report->Render();
  const TQRPrintedItem* item = pages.pages[0].Find("QRLabel5");
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(blessing, item->text);
  // At least three lines shows that the text broke more than once.
  ASSERT_GE(item->lines.size(), 3u);
  std::string joined;
  for (const TQRTextLine& line : item->lines) {
    EXPECT_LE(TextWidth(label->Font(), line.text), 180 + 1e-6) << line.text;
    // A line that began with an above or below mark would mean a break inside a syllable.
    EXPECT_FALSE(IsThaiMark(FirstCodePoint(line.text))) << "a line starts inside a syllable: " << line.text;
    joined += line.text;
  }
  std::string unspaced = blessing;
  std::erase(unspaced, ' ');
  std::erase(joined, ' ');
  // With spaces removed, the lines rejoin into the caption, so no letter is lost or repeated.
  EXPECT_EQ(unspaced, joined);
  const TQRLineMetrics metrics = LineMetrics(label->Font());
  // The item stretches to as many line heights as it has lines, and consecutive baselines are one
  // line height apart.
  EXPECT_NEAR(item->lines.size() * metrics.height * kPixel, item->bounds.height, 1e-6);
  EXPECT_NEAR(metrics.height * kPixel, item->lines[1].baseline - item->lines[0].baseline, 1e-6);
}

TEST_F(TextItemsTest, AWrappedTextThatDoesNotStretchPrintsTheWholeLinesItsHeightHolds) {
  const std::string blessing = "ขออำนาจคุณพระศรีรัตนตรัย และบุญกุศลที่บำเพ็ญนี้ จงดลบันดาลให้ท่านและครอบครัว  เจริญด้วยอายุ";
  TFont font;
  font.SetName("CordiaUPC");
  font.SetSize(14);
  const double line_height = LineMetrics(font).height;
  struct Case {
    const char* name;
    int height;
    size_t lines;
  };
  // 2.5 line heights hold two whole lines; half a line height still prints one line.
  const Case cases[] = {{"QRLabel1", static_cast<int>(2.5 * line_height), 2},
                        {"QRLabel2", static_cast<int>(line_height / 2), 1}};
  for (const Case& c : cases) {
    auto* label = AddItem<TQRLabel>(detail, c.name, 10, 0, 180, c.height);
    label->SetCaption(blessing);
    label->SetWordWrap(true);
    // Without AutoStretch the item must not grow to show the rest of the text.
    label->SetAutoStretch(false);
    label->Font() = font;
  }
  pages = report->Render();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const TQRPrintedItem* item = pages.pages[0].Find(c.name);
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(blessing, item->text);
    ASSERT_EQ(item->lines.size(), c.lines);
    // The item keeps its design height unless its lines need more: in the half-line case it grows
    // to one line height.
    EXPECT_NEAR(std::max<double>(c.height, c.lines * line_height) * kPixel, item->bounds.height, 1e-6);
    std::string shown;
    for (const TQRTextLine& line : item->lines) {
      EXPECT_LE(TextWidth(font, line.text), 180 + 1e-6) << line.text;
      shown += line.text;
    }
    std::string unspaced = blessing;
    std::erase(unspaced, ' ');
    std::erase(shown, ' ');
    // The lines shown are the caption's first lines, in order, and fall short of the whole
    // caption.
    EXPECT_TRUE(unspaced.starts_with(shown)) << "whole lines from the start: " << shown;
    EXPECT_LT(shown.size(), unspaced.size());
  }
}

TEST_F(TextItemsTest, TextWiderThanItsFixedItemIsCutAtTheItemsEdges) {
  struct Case {
    TAlignment alignment;
    const char* part;  // the part that shows: "start", "end" or "middle"
  };
  const Case cases[] = {{taLeftJustify, "start"}, {taRightJustify, "end"}, {taCenter, "middle"}};
  const QString text = QStringLiteral("ผู้บริจาคทรัพย์เพื่อบูรณะพระอุโบสถ");
  const std::string caption = text.toStdString();
  // 60 design pixels, far narrower than the caption in the report font.
  constexpr int kWidth = 60;
  int index = 0;
  for (const Case& c : cases) {
    auto* label = AddItem<TQRLabel>(detail, "QRLabel" + std::to_string(++index), 100, 4, kWidth, 20);
    label->SetCaption(caption);
    label->SetAlignment(c.alignment);
    // With AutoSize off, the item stays 60 pixels wide instead of growing to the text.
    label->SetAutoSize(false);
  }
  pages = report->Render();
  const TQRPrintedPage& page = pages.pages[0];
  index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.part);
    const TQRPrintedItem* item = page.Find("QRLabel" + std::to_string(++index));
    ASSERT_NE(nullptr, item);
    EXPECT_EQ(caption, item->text);
    EXPECT_NEAR(kWidth * kPixel, item->bounds.width, 1e-6);
    ASSERT_EQ(1u, item->lines.size());
    const TQRTextLine& line = item->lines[0];
    // The line's printed width is the measured width of its own text, so it is the clipped text
    // that gets measured, not the whole caption.
    EXPECT_NEAR(TextWidth(report->Font(), line.text) * kPixel, line.width, 0.01);
    EXPECT_GE(line.left, item->bounds.left - 1e-6);
    EXPECT_LE(line.left + line.width, item->bounds.Right() + 1e-6);
    EXPECT_GT(line.width, kWidth * kPixel * 0.75) << "no less than fits";
    EXPECT_FALSE(IsThaiMark(FirstCodePoint(line.text))) << "cut inside a syllable: " << line.text;
    const QString shown = QString::fromStdString(line.text);
    const qsizetype at = text.indexOf(shown);
    ASSERT_GE(at, 0) << line.text;
    // Where the shown text sits in the caption tells which part was kept: at 0 it is the start,
    // ending at the caption's end it is the end, and otherwise the middle; indexOf finds only the
    // first match.
    const std::string part = at == 0 ? "start" : at + shown.size() == text.size() ? "end" : "middle";
    EXPECT_EQ(c.part, part);
  }
}

TEST_F(TextItemsTest, ATextThatShrinksToFitPrintsWholeInTheLargestFontItsItemHolds) {
  const std::string name = "นางสาวประภาพรรณพิมพ์ชนก ศรีสุวรรณวงศ์ไพบูลย์กิจเจริญรุ่งเรืองศักดิ์สิทธิ์ ณ อยุธยา";
  TFont font;
  font.SetSize(12);
  // The caption's width on one line in the 12-point font, in design pixels; the case widths are
  // taken from it.
  const double one_line = TextWidth(font, name);
  struct Case {
    const char* what;
    int width;
    int height;
    bool wraps;
    bool whole;   // all of it prints
    bool shrunk;  // in a smaller font than the item's
  };
  // Two pixels over the one-line width needs no shrinking; 0.6 of it fits on one line only in a
  // smaller font; 0.4 of it needs two lines within 30 pixels; 40 pixels cannot hold the caption in
  // any allowed font.
  const Case cases[] = {
      {"fits as it is", static_cast<int>(one_line) + 2, 20, false, true, false},
      {"on one line", static_cast<int>(one_line * 0.6), 20, false, true, true},
      {"wrapped in two lines", static_cast<int>(one_line * 0.4), 30, true, true, true},
      {"too long even in the smallest font", 40, 20, false, false, true},
  };
  int index = 0;
  for (const Case& c : cases) {
    auto* label = AddItem<TQRLabel>(detail, "QRLabel" + std::to_string(++index), 0, 0, c.width, c.height);
    label->SetCaption(name);
    label->SetAutoSize(false);
    label->SetWordWrap(c.wraps);
    label->SetAutoStretch(false);
    label->SetShrinkToFit(true);
    label->Font() = font;
  }
  pages = report->Render();
  index = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TQRPrintedItem* item = pages.pages[0].Find("QRLabel" + std::to_string(++index));
    ASSERT_NE(nullptr, item);
    std::string shown;
    for (const TQRTextLine& line : item->lines) {
      // Each line must fit in the font the item actually printed with, not the one it was given.
      EXPECT_LE(TextWidth(item->font, line.text), c.width + 1e-6) << line.text;
      shown += line.text;
    }
    std::string whole = name;
    std::erase(whole, ' ');
    std::erase(shown, ' ');
    EXPECT_EQ(shown == whole, c.whole) << shown;
    // Font height stands for the size here: a smaller height means a shrunk font.
    EXPECT_EQ(item->font.Height() < font.Height(), c.shrunk) << item->font.Height();
    EXPECT_LE(item->lines.size() * LineMetrics(item->font).height,
              std::max<double>(c.height, LineMetrics(item->font).height));
    if (!c.whole) {
      // When nothing fits, shrinking stops at the smallest allowed height rather than going below
      // it.
      EXPECT_EQ(item->font.Height(), kSmallestFittedHeight);
    } else if (c.shrunk) {
      // One pixel more and it would not fit.
      TFont larger = item->font;
      // One step larger must no longer fit, which shows the shrink chose the largest size that
      // fits, not merely one that does.
      larger.SetHeight(larger.Height() + 1);
      const bool fits_larger =
          c.wraps ? WrapText(larger, name, c.width).size() * LineMetrics(larger).height <= c.height
                  : TextWidth(larger, name) <= c.width;
      EXPECT_FALSE(fits_larger);
    }
  }
}

TEST_F(TextItemsTest, LineBreaksInACaptionStartNewLines) {
  // The caption breaks once at a CRLF and once at a lone LF; AddLabel comes from the test support.
  AddLabel(detail, "QRLabel1", "บรรทัดแรก\r\nบรรทัดที่สอง\nสาม", 0, 0);
  pages = report->Render();
  const TQRPrintedItem* item = pages.pages[0].Find("QRLabel1");
  // Three lines, not four, shows that a CRLF counts as a single break.
  ASSERT_EQ(3u, item->lines.size());
  EXPECT_EQ("บรรทัดที่สอง", item->lines[1].text);
  EXPECT_EQ("สาม", item->lines[2].text);
}

TEST_F(TextItemsTest, ItemsTakeTheReportFontUntilGivenTheirOwn) {
  // The report font is set before the labels are added, and its size is changed again after they
  // are.
  report->Font().SetName("EucrosiaUPC");
  report->Font().SetSize(12);
  TQRLabel* plain = AddLabel(detail, "QRLabel1", "ก", 0, 0);
  TQRLabel* title = AddLabel(detail, "QRLabel2", "ข", 0, 0);
  // Changing only the size keeps the name from the report font.
  title->Font().SetSize(18);
  TQRLabel* own = AddLabel(detail, "QRLabel3", "ค", 0, 0);
  TFont cordia;
  cordia.SetName("CordiaUPC");
  cordia.SetSize(14);
  // A whole font given to the item is used as given, whatever the report font becomes later.
  own->SetFont(cordia);
  // Changed after the labels exist: only the label that still follows the report font picks up 16.
  report->Font().SetSize(16);
  pages = report->Render();
  const TQRPrintedPage& page = pages.pages[0];
  EXPECT_TRUE(plain->ParentFont());
  EXPECT_EQ("EucrosiaUPC", page.Find("QRLabel1")->font.Name());
  EXPECT_EQ(16, page.Find("QRLabel1")->font.Size());
  EXPECT_EQ("EucrosiaUPC", page.Find("QRLabel2")->font.Name());
  EXPECT_EQ(18, page.Find("QRLabel2")->font.Size());
  EXPECT_EQ("CordiaUPC", page.Find("QRLabel3")->font.Name());
  EXPECT_EQ(14, page.Find("QRLabel3")->font.Size());
}

TEST_F(TextItemsTest, ShapesAndPicturesAreItemsOfTheirOwnKind) {
  ScratchFolder folder;
  QImage logo(40, 20, QImage::Format_RGB32);
  logo.fill(Qt::red);
  // LoadFromFile reads from disk, so the image is written to a file first.
  ASSERT_TRUE(logo.save(QString::fromStdString(folder.File("mylogo.jpg")), "JPG"));
  auto* shape = AddItem<TQRShape>(detail, "QRShape1", 0, 10, 300, 4);
  shape->SetShape(qrsHorLine);
  shape->SetPenWidth(2);
  auto* image = AddItem<TQRImage>(detail, "QRImage1", 10, 0, 96, 48);
  auto* empty = AddItem<TQRImage>(detail, "QRImage2", 10, 0, 96, 48);
  image->LoadFromFile(folder.File("mylogo.jpg"));
  // A missing file raises and leaves the second image without a picture.
  EXPECT_THROW(empty->LoadFromFile(folder.File("missing.jpg")), EInvalidGraphic);
  pages = report->Render();
  const TQRPrintedPage& page = pages.pages[0];
  const TQRPrintedItem* line = page.Find("QRShape1");
  ASSERT_NE(nullptr, line);
  EXPECT_EQ("TQRShape", line->kind);
  EXPECT_EQ(qrsHorLine, line->shape);
  EXPECT_NEAR(2 * kPixel, line->pen_width, 1e-9);
  const TQRPrintedItem* picture = page.Find("QRImage1");
  ASSERT_NE(nullptr, picture);
  EXPECT_EQ("TQRImage", picture->kind);
  // 96 by 48 design pixels print as 25.4 by 12.7, whatever the picture's own 40 by 20 size.
  EXPECT_NEAR(25.4, picture->bounds.width, 1e-9);
  EXPECT_NEAR(12.7, picture->bounds.height, 1e-9);
  ASSERT_NE(nullptr, picture->picture);
  EXPECT_EQ(40, picture->picture->Width());
  EXPECT_EQ(nullptr, page.Find("QRImage2")) << "an image without a picture prints nothing";
  // A picture loaded after generation leaves the pages already made as they were.
  image->Clear();
  EXPECT_EQ(40, picture->picture->Width());
}

}  // namespace
