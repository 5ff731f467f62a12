#pragma once
// Prints a document as its window does and reads its page as the report
// engine lists the printed items. A document previews itself, frees itself
// once its preview closes and prints one page.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "platform/report/PreviewService.h"
#include "platform/ui/FormsApplication.h"
#include "tests/platform/ui/support/User.h"

// Previews the document T, made with `args`, and returns the first page that
// `preview` recorded.
template <typename T, typename... Args>
const TQRPrintedPage& PreviewDocument(const THeadlessPreview& preview, Args&&... args) {
  T* document = FormsApplication().CreateForm<T>(std::forward<Args>(args)...);
  document->Preview();
  user::ProcessEvents();
  const std::vector<TForm*>& forms = FormsApplication().Forms();
  EXPECT_EQ(std::find(forms.begin(), forms.end(), document), forms.end()) << "freed when the preview closed";
  const TQRPrintedReport& report = preview.Last();
  EXPECT_EQ(report.PageCount(), 1);
  return report.pages.at(0);
}

namespace printed {

// The text of the item `name` on the page; "<not printed>" when it is not there.
inline std::string Text(const TQRPrintedPage& page, const char* name) {
  const TQRPrintedItem* item = page.Find(name);
  return item == nullptr ? "<not printed>" : item->text;
}

// The texts of every item `name` on the page (one a line), in order.
inline std::vector<std::string> Texts(const TQRPrintedPage& page, const char* name) {
  std::vector<std::string> texts;
  for (const TQRPrintedItem* item : page.FindAll(name)) texts.push_back(item->text);
  return texts;
}

// Expects the text of each named item on the page, naming the item whose text
// differs.
inline void ExpectTexts(const TQRPrintedPage& page,
                        std::initializer_list<std::pair<const char*, std::string>> expected) {
  for (const auto& [name, text] : expected) EXPECT_EQ(Text(page, name), text) << name;
}

}  // namespace printed
