#pragma once
// The fixture of the donation program's printed documents: a temple database
// file, printouts going to a preview that records what they print, the logo
// off and plain paper.
#include <utility>

#include "app/core/myVar.h"
#include "tests/app/core/support/HeadlessPreviewScope.h"
#include "tests/app/core/support/PrintedDocument.h"
#include "tests/app/core/support/TempleDatabaseTest.h"
#include "tests/platform/ui/support/User.h"

class DocumentTest : public TempleDatabaseTest {
 protected:
  void SetUp() override {
    TempleDatabaseTest::SetUp();
    myVar.PrintLogo = "0";
    myVar.PrintPreview = "0";
  }
  void TearDown() override {
    // The documents' queries close before the engine that holds their results ends.
    Application().DestroyComponents();
    user::ProcessEvents();
    TempleDatabaseTest::TearDown();
  }

  // Previews the document T, made with `args`, of the kind and title that the
  // window sets, and returns its first page.
  template <typename T, typename... Args>
  const TQRPrintedPage& Print(const char* kind, const char* title, Args&&... args) {
    myVar.PrintDocKind = kind;
    myVar.PrintDocTitle = title;
    return PreviewDocument<T>(*preview_, std::forward<Args>(args)...);
  }

  HeadlessPreviewScope preview_scope_;
  THeadlessPreview* preview_ = &preview_scope_.Preview();
};
