#pragma once
// TVTRDeferredPageRead: bytes of pages planned now and read when their reader
// asks for them, straight into the reader's buffer, so a value read whole is
// copied once, from the file to where the reader wants it.
//
// The pages must keep what they held at the plan until the read. A manager
// that defers reads (MayDeferReads: a file no other process changes) gives
// pages back, or drops a session's changes, only in a commit, a rollback or
// a rollback to a mark, and the file goes only at its close: before each of
// these it has every deferred read take a copy of its bytes, and the read is
// answered from the copy.
//
// Callers serialise all calls with the page manager's (the database object's
// critical section).
#include <cstdint>
#include <exception>
#include <span>
#include <vector>

#include "engine/storage/pager/PageManager.h"

// Fills `out` with the pieces' bytes laid end to end (their Out set to
// follow one another), as ReadPageData reads them.
void ReadPiecesEndToEnd(TVTRPageManager& pages, int32_t session_id, uint16_t expected_type,
                        std::span<PageDataPiece> pieces, uint8_t* out);

class TVTRDeferredPageRead {
 public:
  // The pieces' Out are not used: ReadInto lays them end to end.
  TVTRDeferredPageRead(TVTRPageManager& pages, int32_t session_id, uint16_t expected_type,
                       std::vector<PageDataPiece> pieces);
  ~TVTRDeferredPageRead();
  TVTRDeferredPageRead(const TVTRDeferredPageRead&) = delete;
  TVTRDeferredPageRead& operator=(const TVTRDeferredPageRead&) = delete;

  // The bytes of all the pieces.
  int64_t Size() const { return size_; }
  // Copies the pieces' bytes, end to end, to out (Size() bytes). Raises what
  // ReadPageData raises, at the read or, for a copy taken before, at the copy.
  void ReadInto(uint8_t* out);

 private:
  friend class TVTRPageManager;
  // Reads the bytes into a copy of its own and leaves the manager; a failure
  // is kept for ReadInto.
  void TakeCopy() noexcept;

  TVTRPageManager* manager_;  // nullptr once the bytes were copied
  int32_t session_id_;
  uint16_t expected_type_;
  std::vector<PageDataPiece> pieces_;
  int64_t size_ = 0;
  std::vector<uint8_t> copy_;
  std::exception_ptr failure_;
};
