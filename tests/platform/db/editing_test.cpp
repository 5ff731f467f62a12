/*
 * Tests of a dataset's editing: where Insert and Append place records, Post, Cancel,
 * CheckBrowseMode, Refresh, read-only and required-field refusals and the order of insert events.
 * People(n) supplies datasets whose NAME values run P1, P2 and so on. The OperationGuardTest
 * fixture routes Application().OnException into `shown`, so its tests can check whether an error
 * handler's choice of retry, abort or fail showed anything. Hooks such as on_internal_post inject
 * failures into the dataset's internal steps. The Lifecycle tests cover activation deferred while
 * an owner loads, and exceptions shown with the dataset as sender.
 */
#include <gtest/gtest.h>

#include "platform/rtl/Application.h"
#include "tests/platform/db/TestSupport.h"

namespace {

// Walks from First until Eof, so the cursor is left past the last record; callers that check
// position afterwards see Eof.
std::vector<std::string> Names(TDataSet& dataset) {
  std::vector<std::string> names;
  for (dataset.First(); !dataset.Eof(); dataset.Next())
    names.push_back(dataset.FieldByName("NAME")->AsString());
  return names;
}

// After Next the cursor is on P2 (RecNo 2). The inserted record has RecNo -1 until posted, then
// takes number 2 and P2 moves to 3. Append adds after P3 wherever the cursor stands.
TEST(Editing, InsertPlacesTheRecordBeforeTheActiveOneAppendAtTheEnd) {
  auto dataset = People(3);
  dataset->Next();
  dataset->Insert();
  EXPECT_EQ(dsInsert, dataset->State());
  EXPECT_EQ(-1, dataset->RecNo());
  dataset->FieldByName("NAME")->SetAsString("before P2");
  dataset->Post();
  EXPECT_EQ("before P2", dataset->FieldByName("NAME")->AsString());
  EXPECT_EQ(2, dataset->RecNo());
  dataset->Append();
  dataset->FieldByName("NAME")->SetAsString("last");
  dataset->Post();
  EXPECT_EQ((std::vector<std::string>{"P1", "before P2", "P2", "P3", "last"}), Names(*dataset));
}

// A dataset told not to read its posted record back reads nothing at the
// post and stands at both ends until positioned; one a data source shows
// reads it back whatever it was told.
TEST(Editing, APostLeavingTheRecordUnreadReadsNothingUntilPositioned) {
  auto dataset = People(2);
  dataset->SetReadsRecordAfterPost(false);
  // Reset here so the count checked after Post measures only what the post itself fetched.
  dataset->records_fetched = 0;
  dataset->Append();
  dataset->FieldByName("NAME")->SetAsString("unread");
  dataset->Post();
  EXPECT_EQ(0, dataset->records_fetched);
  EXPECT_EQ(dsBrowse, dataset->State());
  // Bof, Eof and IsEmpty all hold right after the post, yet Names below finds three records, so
  // the record was stored and only left unread.
  EXPECT_TRUE(dataset->IsEmpty());
  EXPECT_TRUE(dataset->Bof());
  EXPECT_TRUE(dataset->Eof());
  EXPECT_EQ((std::vector<std::string>{"P1", "P2", "unread"}), Names(*dataset));

  TDataSource source{nullptr};
  source.SetDataSet(dataset.get());
  dataset->Append();
  dataset->FieldByName("NAME")->SetAsString("shown");
  dataset->Post();
  EXPECT_FALSE(dataset->Eof());
  EXPECT_EQ("shown", dataset->FieldByName("NAME")->AsString());
}

// Cancelling an Edit restores P2's stored value. Cancelling an Insert drops the new record and
// returns to P2, so the count stays 3.
TEST(Editing, CancelDropsTheChangeAndReturnsToTheRecord) {
  auto dataset = People(3);
  dataset->Next();
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("changed");
  dataset->Cancel();
  EXPECT_EQ("P2", dataset->FieldByName("NAME")->AsString());
  dataset->Insert();
  dataset->Cancel();
  EXPECT_EQ("P2", dataset->FieldByName("NAME")->AsString());
  EXPECT_EQ(3, dataset->RecordCount());
}

// CheckBrowseMode picks by Modified: with a changed field it posts (posts becomes 1), and the post
// clears the field's Modified flag. The second Edit changes nothing, so it cancels, and posts
// stays 1.
TEST(Editing, CheckBrowseModePostsAChangedRecordAndCancelsAnUnchangedOne) {
  auto dataset = People(2);
  int posts = 0, cancels = 0;
  dataset->BeforePost = [&](TDataSet*) { ++posts; };
  dataset->BeforeCancel = [&](TDataSet*) { ++cancels; };
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("kept");
  EXPECT_TRUE(dataset->Modified());
  EXPECT_TRUE(dataset->FieldByName("NAME")->Modified());
  dataset->CheckBrowseMode();
  EXPECT_EQ(dsBrowse, dataset->State());
  EXPECT_EQ(1, posts);
  EXPECT_EQ("kept", dataset->FieldByName("NAME")->AsString());
  EXPECT_FALSE(dataset->FieldByName("NAME")->Modified());
  dataset->Edit();
  dataset->CheckBrowseMode();
  EXPECT_EQ(1, posts);
  EXPECT_EQ(1, cancels);
}

TEST(Editing, AReadOnlyDatasetRefusesEveryChange) {
  auto dataset = People(1);
  dataset->SetReadOnly(true);
  // Each member pointer is called in turn; each must throw before the state leaves dsBrowse, which
  // the check after the catch confirms.
  for (auto operation : {&TDataSet::Edit, &TDataSet::Insert, &TDataSet::Append, &TDataSet::Delete}) {
    try {
      ((*dataset).*operation)();
      FAIL() << "a read-only dataset accepted a change";
    } catch (const EDatabaseError& e) {
      EXPECT_STREQ("Cannot modify a read-only dataset", e.what());
    }
    EXPECT_EQ(dsBrowse, dataset->State());
  }
}

TEST(Editing, PostRefusesARequiredFieldWithoutAValue) {
  // The true in ID's definition makes it required, so a post with only NAME set throws. It leaves
  // the dataset in dsInsert, so the value can be filled in and posted again.
  TArrayDataSet dataset(nullptr, {{"ID", ftInteger, 0, true}, {"NAME", ftString, 10}});
  dataset.Open();
  dataset.Append();
  dataset.FieldByName("NAME")->SetAsString("x");
  try {
    dataset.Post();
    FAIL();
  } catch (const EDatabaseError& e) {
    EXPECT_STREQ("Field 'ID' must have a value", e.what());
  }
  EXPECT_EQ(dsInsert, dataset.State());
  dataset.FieldByName("ID")->SetAsInteger(7);
  dataset.Post();
  EXPECT_EQ(1, dataset.RecordCount());
}

// OnNewRecord runs between BeforeInsert and AfterInsert, and the value it writes is still there
// after Post.
TEST(Editing, EventsOfAnInsertRunInOrderAndOnNewRecordFillsDefaults) {
  auto dataset = People(1);
  std::vector<std::string> events;
  dataset->BeforeInsert = [&](TDataSet*) { events.push_back("BeforeInsert"); };
  dataset->OnNewRecord = [&](TDataSet* ds) {
    events.push_back("OnNewRecord");
    ds->FieldByName("NAME")->SetAsString("new");
  };
  dataset->AfterInsert = [&](TDataSet*) { events.push_back("AfterInsert"); };
  dataset->BeforePost = [&](TDataSet*) { events.push_back("BeforePost"); };
  dataset->AfterPost = [&](TDataSet*) { events.push_back("AfterPost"); };
  dataset->Append();
  EXPECT_FALSE(dataset->Modified());  // defaults alone are no change
  dataset->Post();
  EXPECT_EQ(
      (std::vector<std::string>{"BeforeInsert", "OnNewRecord", "AfterInsert", "BeforePost", "AfterPost"}),
      events);
  EXPECT_EQ("new", dataset->FieldByName("NAME")->AsString());
}

// Close drops the pending edit without posting it, so reopening reads the stored P1.
TEST(Editing, ClosingWhileEditingDiscardsTheChange) {
  auto dataset = People(1);
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("lost");
  dataset->Close();
  dataset->Open();
  EXPECT_EQ("P1", dataset->FieldByName("NAME")->AsString());
}

// Refresh posts the pending change first, which is why AfterPost falls between BeforeRefresh and
// AfterRefresh. The cursor stays on record 2.
TEST(Editing, RefreshPostsAPendingChangeAndStaysOnTheRecord) {
  auto dataset = People(3);
  dataset->Next();
  std::vector<std::string> events;
  dataset->BeforeRefresh = [&](TDataSet*) { events.push_back("BeforeRefresh"); };
  dataset->AfterPost = [&](TDataSet*) { events.push_back("AfterPost"); };
  dataset->AfterRefresh = [&](TDataSet*) { events.push_back("AfterRefresh"); };
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("saved");
  dataset->Refresh();
  EXPECT_EQ((std::vector<std::string>{"BeforeRefresh", "AfterPost", "AfterRefresh"}), events);
  EXPECT_EQ(dsBrowse, dataset->State());
  EXPECT_EQ(2, dataset->RecNo());
  EXPECT_EQ("saved", dataset->FieldByName("NAME")->AsString());
}

// In browse state both a field write and Post throw, and the stored value stays P1.
TEST(Editing, WritingOutsideEditStateIsRefused) {
  auto dataset = People(1);
  EXPECT_THROW(dataset->FieldByName("NAME")->SetAsString("x"), EDatabaseError);
  EXPECT_THROW(dataset->Post(), EDatabaseError);
  EXPECT_EQ("P1", dataset->FieldByName("NAME")->AsString());
}

class OperationGuardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dataset = People(2);
    // Collects every message the application would show, so tests can assert that nothing was
    // displayed.
    Application().OnException = [this](TObject*, const std::exception& e) { shown.push_back(e.what()); };
  }
  void TearDown() override { Application().OnException = nullptr; }

  std::unique_ptr<TArrayDataSet> dataset;
  std::vector<std::string> shown;
};

TEST_F(OperationGuardTest, RetryRunsThePostAgainAndEndsInBrowse) {
  // With failures at 1, the first internal post throws and decrements it to 0; the retry then
  // succeeds. So internal_post_calls ends at 2 and the handler runs once.
  int failures = 1;
  dataset->internal_post_calls = 0;
  dataset->on_internal_post = [&] {
    if (failures-- > 0) throw EDatabaseError("Table is locked");
  };
  std::vector<std::string> seen;
  dataset->OnPostError = [&](TDataSet*, EDatabaseError& error, TDataAction& action) {
    seen.push_back(error.what());
    // The handler receives daFail as its starting action and switches it to daRetry.
    EXPECT_EQ(daFail, action);
    action = daRetry;
  };
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("retried");
  dataset->Post();
  EXPECT_EQ(2, dataset->internal_post_calls);
  EXPECT_EQ((std::vector<std::string>{"Table is locked"}), seen);
  EXPECT_EQ(dsBrowse, dataset->State());
  EXPECT_EQ("retried", dataset->FieldByName("NAME")->AsString());
}

// daAbort turns the failure into EAbort, which HandleException shows nothing for. The dataset
// stays in dsEdit with the unposted value.
TEST_F(OperationGuardTest, AbortRaisesASilentAbortAndKeepsTheEdit) {
  dataset->on_internal_post = [] { throw EDatabaseError("Record is locked"); };
  dataset->OnPostError = [](TDataSet*, EDatabaseError&, TDataAction& action) { action = daAbort; };
  dataset->Edit();
  dataset->FieldByName("NAME")->SetAsString("pending");
  try {
    dataset->Post();
    FAIL() << "the abort did not leave Post";
  } catch (const EAbort&) {
    Application().HandleException(dataset.get());
  }
  EXPECT_EQ(dsEdit, dataset->State());
  EXPECT_EQ("pending", dataset->FieldByName("NAME")->AsString());
  EXPECT_TRUE(shown.empty());
}

// The handler leaves the action at daFail, so the thrown ELocked propagates with its own type; the
// delete has no effect and both records remain.
TEST_F(OperationGuardTest, FailRaisesTheErrorAgainUnchanged) {
  struct ELocked : EDatabaseError {
    ELocked() : EDatabaseError("locked") {}
  };
  dataset->on_internal_delete = [] { throw ELocked(); };
  int calls = 0;
  dataset->OnDeleteError = [&](TDataSet*, EDatabaseError&, TDataAction&) { ++calls; };
  EXPECT_THROW(dataset->Delete(), ELocked);
  EXPECT_EQ(1, calls);
  EXPECT_EQ(2, dataset->RecordCount());
}

// Exception is not an EDatabaseError, so OnEditError never runs and its daRetry has no effect; the
// edit fails and the dataset stays in browse.
TEST_F(OperationGuardTest, OtherExceptionsPassTheHandlerBy) {
  dataset->on_internal_edit = [] { throw Exception("engine fault"); };
  int calls = 0;
  dataset->OnEditError = [&](TDataSet*, EDatabaseError&, TDataAction& action) {
    ++calls;
    action = daRetry;
  };
  EXPECT_THROW(dataset->Edit(), Exception);
  EXPECT_EQ(0, calls);
  EXPECT_EQ(dsBrowse, dataset->State());
}

}  // namespace

namespace {

// Makes the protected InternalHandleException callable from the test.
class ShowingDataSet : public TArrayDataSet {
 public:
  using TArrayDataSet::TArrayDataSet;
  void ShowCurrentException() { InternalHandleException(); }
};

// SetActive(true) while the owner is loading is held back; the dataset opens only at EndLoading.
TEST(Lifecycle, ActiveSetWhileLoadingOpensWhenLoaded) {
  TComponent form(nullptr);
  auto* dataset = new TArrayDataSet(&form, {{"ID", ftInteger}});
  form.BeginLoading();
  dataset->SetActive(true);
  EXPECT_FALSE(dataset->Active());
  form.EndLoading();
  EXPECT_TRUE(dataset->Active());
}

// Called inside the catch, InternalHandleException passes the current exception to Application's
// OnException with the dataset as sender.
TEST(Lifecycle, ExceptionsOfADatasetAreShownWithTheDatasetAsSender) {
  ShowingDataSet dataset(nullptr, {{"ID", ftInteger}});
  TObject* sender = nullptr;
  std::string message;
  Application().OnException = [&](TObject* s, const std::exception& e) {
    sender = s;
    message = e.what();
  };
  try {
    throw EDatabaseError("Table is locked");
  } catch (...) {
    dataset.ShowCurrentException();
  }
  Application().OnException = nullptr;
  EXPECT_EQ(&dataset, sender);
  EXPECT_EQ("Table is locked", message);
}

}  // namespace
