#pragma once
// TVTRLocalBLOBStream: the stream a cursor hands out for one BLOB field of its
// current record. It owns the value's compressed BLOB stream and the stream
// of stored bytes beneath it; reads, writes, seeks and size changes go to the
// compressed stream. Writing or resizing marks it modified, which is what
// makes the table take the value when the stream is closed.
//
// A stored value opened to read may leave its bytes on their pages until
// they are asked for (TVTRDeferredPageRead): a read of the whole value from
// its start then goes from the pages straight to the reader's buffer. The
// cursor owns the stream and lets it go under the database's critical section.
#include <cstdint>
#include <memory>

#include "engine/foundation/blob/VTRCompressedBLOBStream.h"
#include "engine/foundation/stream/VTRStream.h"
#include "engine/foundation/stream/VTRTemporaryStream.h"
#include "engine/storage/base/Cursor.h"
#include "engine/storage/pager/DeferredPageRead.h"

class TVTRLocalBLOBStream : public TVTRStream {
 public:
  // Opens the value held in `stored` as the descriptor describes it, or an
  // empty one with new_value.
  TVTRLocalBLOBStream(std::unique_ptr<TVTRTemporaryStream> stored, const TVTRBLOBDescriptor& descriptor,
                      bool new_value, TVTRCursor* cursor, TVTRBlobOpenMode mode, int32_t field_no);
  // Opens, to read, a stored value kept as it is (cmNone), whose stored
  // bytes `deferred` reads; anything but a whole read from the start reads
  // them into `stored` first. A value that does not start at 0, whose
  // stored bytes are not its size or that no single read can take is read
  // at once.
  TVTRLocalBLOBStream(std::unique_ptr<TVTRTemporaryStream> stored,
                      std::unique_ptr<TVTRDeferredPageRead> deferred, const TVTRBLOBDescriptor& descriptor,
                      TVTRCursor* cursor, int32_t field_no);

  int32_t Read(void* buffer, int32_t count) override;
  // 10115 in read mode.
  int32_t Write(const void* buffer, int32_t count) override;
  int64_t Seek(int64_t offset, TSeekOrigin origin) override;
  int64_t GetSize() override { return deferred_ ? deferred_->Size() : value_->GetSize(); }
  // 10116 in read mode.
  void SetSize(int64_t new_size) override;

  TVTRCompressedBLOBStream& Value() { return Loaded(); }
  // The stored bytes: what the table keeps for the value.
  TVTRTemporaryStream& Stored() {
    Loaded();
    return *stored_;
  }
  TVTRBlobOpenMode Mode() const { return mode_; }
  // The table field the stream belongs to.
  int32_t FieldNo() const { return field_no_; }
  TVTRCursor* Cursor() const { return cursor_; }

  // The dataset's stream that wraps this one; not owned.
  TStream* Owner = nullptr;

 private:
  // The compressed stream, once the stored bytes a deferred read still
  // leaves on their pages are read into `stored`.
  TVTRCompressedBLOBStream& Loaded();

  std::unique_ptr<TVTRTemporaryStream>
      stored_;  // declared first: the value reads and writes it until it goes
  std::unique_ptr<TVTRCompressedBLOBStream> value_;
  std::unique_ptr<TVTRDeferredPageRead> deferred_;
  TVTRBLOBDescriptor descriptor_;
  int64_t deferred_position_ = 0;  // the position while the bytes are deferred
  TVTRCursor* cursor_;
  TVTRBlobOpenMode mode_;
  int32_t field_no_;
};
