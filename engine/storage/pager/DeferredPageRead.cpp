/*
 * Plans page reads now and runs them later, straight into the reader's buffer. Each read adds
 * itself to its manager's deferred_reads_ list when built and leaves the list when destroyed.
 * Before the pages may change, the manager either has each registered read copy its bytes now
 * (TakeDeferredCopies) or turns each into a stored error (DropDeferredReads). Either way the list
 * is emptied and every read's manager_ becomes null. ReadInto reads the live pages while manager_
 * is set, and otherwise answers from the copy or the error.
 */
#include "engine/storage/pager/DeferredPageRead.h"

#include <cstring>
#include <utility>

#include "engine/foundation/VTRExcept.h"

void ReadPiecesEndToEnd(TVTRPageManager& pages, int32_t session_id, uint16_t expected_type,
                        std::span<PageDataPiece> pieces, uint8_t* out) {
  for (PageDataPiece& piece : pieces) {
    // Two pieces of 100 and 50 bytes get Out at out and at out + 100.
    piece.Out = out;
    out += piece.Count;
  }
  pages.ReadPageData(session_id, expected_type, pieces);
}

TVTRDeferredPageRead::TVTRDeferredPageRead(TVTRPageManager& pages, int32_t session_id, uint16_t expected_type,
                                           std::vector<PageDataPiece> pieces)
    : manager_(&pages), session_id_(session_id), expected_type_(expected_type), pieces_(std::move(pieces)) {
  for (const PageDataPiece& piece : pieces_) size_ += piece.Count;
  // The manager can reach this read only through this registration, to take its copy before the
  // pages change.
  manager_->deferred_reads_.push_back(this);
}

TVTRDeferredPageRead::~TVTRDeferredPageRead() {
  // Once the manager has let go (manager_ null), the read is no longer in its list, so there is
  // nothing to erase.
  if (manager_ != nullptr) std::erase(manager_->deferred_reads_, this);
}

void TVTRDeferredPageRead::ReadInto(uint8_t* out) {
  if (manager_ != nullptr) {
    ReadPiecesEndToEnd(*manager_, session_id_, expected_type_, pieces_, out);
    return;
  }
  if (failure_) std::rethrow_exception(failure_);
  // The size check keeps memcpy away from an empty copy, whose data() may be null.
  if (size_ > 0) std::memcpy(out, copy_.data(), static_cast<size_t>(size_));
}

void TVTRDeferredPageRead::TakeCopy() noexcept {
  try {
    // A failed resize is caught as well, and is kept as the read's failure.
    copy_.resize(static_cast<size_t>(size_));
    ReadPiecesEndToEnd(*manager_, session_id_, expected_type_, pieces_, copy_.data());
  } catch (...) {
    failure_ = std::current_exception();
  }
  // Cleared even after a failure, so that ReadInto reports the stored exception rather than
  // reading again.
  manager_ = nullptr;
}

void TVTRPageManager::TakeDeferredCopies() noexcept {
  // The list is emptied before any read runs, so each read is copied once, and none of them erases
  // itself from it.
  for (TVTRDeferredPageRead* read : std::exchange(deferred_reads_, {})) read->TakeCopy();
}

void TVTRPageManager::DropDeferredReads() noexcept {
  for (TVTRDeferredPageRead* read : std::exchange(deferred_reads_, {})) {
    // Reported as page -1 when the read has no pieces.
    const int32_t page_no = read->pieces_.empty() ? -1 : read->pieces_.front().PageNo;
    read->failure_ =
        std::make_exception_ptr(EVTRException::CreateFmt(10474, "Cannot read page. PageNo: %d", page_no));
    read->manager_ = nullptr;
  }
}
