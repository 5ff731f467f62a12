/*
 * Implements the cursor's BLOB stream. It works over a compressed BLOB stream, or keeps a deferred
 * read for a stored value opened to read. While a deferred read is held, a read of the whole value
 * from position 0 copies the pages straight into the caller's buffer, and a seek only moves a
 * position. Every other access goes through Loaded. Loaded reads the pages into the stored stream
 * once, under the cursor's data lock, and switches to the compressed stream.
 */
#include "engine/storage/blob/LocalBlobStream.h"

#include <limits>

#include "engine/foundation/VTRExcept.h"
#include "engine/storage/blob/BlobCache.h"

namespace {

constexpr const char* kReadOnlyMessage = "Cannot write to read only stream";

}  // namespace

TVTRLocalBLOBStream::TVTRLocalBLOBStream(std::unique_ptr<TVTRTemporaryStream> stored,
                                         const TVTRBLOBDescriptor& descriptor, bool new_value,
                                         TVTRCursor* cursor, TVTRBlobOpenMode mode, int32_t field_no)
    : stored_(std::move(stored)),
      value_(std::make_unique<TVTRCompressedBLOBStream>(*stored_, descriptor, new_value)),
      descriptor_(descriptor),
      cursor_(cursor),
      mode_(mode),
      field_no_(field_no) {}

TVTRLocalBLOBStream::TVTRLocalBLOBStream(std::unique_ptr<TVTRTemporaryStream> stored,
                                         std::unique_ptr<TVTRDeferredPageRead> deferred,
                                         const TVTRBLOBDescriptor& descriptor, TVTRCursor* cursor,
                                         int32_t field_no)
    : stored_(std::move(stored)),
      deferred_(std::move(deferred)),
      descriptor_(descriptor),
      cursor_(cursor),
      mode_(bomRead),
      field_no_(field_no) {
  // Read returns an int32_t count, and the direct path copies the stored bytes as the value
  // itself. So a value larger than int32_t's range, not starting at 0, or stored at a size other
  // than its uncompressed one is loaded here and never deferred.
  const int64_t size = deferred_->Size();
  if (descriptor.start_position != 0 || size != descriptor.uncompressed_size ||
      size > std::numeric_limits<int32_t>::max()) {
    Loaded();
  }
}

int32_t TVTRLocalBLOBStream::Read(void* buffer, int32_t count) {
  if (deferred_ == nullptr) return value_->Read(buffer, count);
  const int64_t size = deferred_->Size();
  // Example: size 100 and count 4096 at position 0 copy 100 bytes directly. Count 50, or any read
  // after a seek, loads the value and reads from the deferred position. After a direct read the
  // position equals the size, so further reads give 0.
  if (count <= 0 || deferred_position_ >= size) return 0;
  if (deferred_position_ > 0 || count < size) return Loaded().Read(buffer, count);
  // The whole value from its start: from the pages to the caller's buffer.
  TVTRCursorDataLock lock(*cursor_);
  deferred_->ReadInto(static_cast<uint8_t*>(buffer));
  deferred_position_ = size;
  return static_cast<int32_t>(size);
}

int32_t TVTRLocalBLOBStream::Write(const void* buffer, int32_t count) {
  if (mode_ == bomRead) throw EVTRException(10115, kReadOnlyMessage);
  SetModified(true);
  return Loaded().Write(buffer, count);
}

int64_t TVTRLocalBLOBStream::Seek(int64_t offset, TSeekOrigin origin) {
  if (deferred_ == nullptr) return value_->Seek(offset, origin);
  deferred_position_ =
      TVTRCompressedBLOBStream::SeekTarget(offset, origin, deferred_position_, deferred_->Size());
  return deferred_position_;
}

void TVTRLocalBLOBStream::SetSize(int64_t new_size) {
  if (mode_ == bomRead) throw EVTRException(10116, kReadOnlyMessage);
  SetModified(true);
  Loaded().SetSize(new_size);
}

TVTRCompressedBLOBStream& TVTRLocalBLOBStream::Loaded() {
  if (deferred_ == nullptr) return *value_;
  CachedBlobValue bytes;
  {
    TVTRCursorDataLock lock(*cursor_);
    deferred_->ReadInto(bytes.Allocate(deferred_->Size()));
    // Reset inside the lock's scope so the pages are read at most once; later calls return the
    // compressed stream at once.
    deferred_.reset();
  }
  if (bytes.DataSize > 0) stored_->AdoptMemory(std::move(bytes.Data));
  stored_->SetPosition(0);
  value_ = std::make_unique<TVTRCompressedBLOBStream>(*stored_, descriptor_, false);
  // Resumes at the position a deferred Seek or direct read left.
  value_->Seek(deferred_position_, TSeekOrigin::soBeginning);
  return *value_;
}
