/*
 * Buffers temporary data in memory and, unless keep_in_memory was set, moves it to a temporary
 * file once a write would push the memory content past kSpillThreshold. After the move, memory_ is
 * null, and writes go through Inner to the file.
 */
#include "engine/foundation/stream/VTRTemporaryStream.h"

#include <cstdio>

#include "engine/foundation/stream/VTRStreamChecks.h"

TVTRTemporaryStream::TVTRTemporaryStream(bool keep_in_memory)
    : memory_(std::make_unique<TVTRMemoryStream>()), keep_in_memory_(keep_in_memory) {}

int32_t TVTRTemporaryStream::Write(const void* buffer, int32_t count) {
  // The memory_ check makes the spill happen only once; a file-backed stream writes straight on.
  if (memory_ && !keep_in_memory_ && memory_->Size() + count > kSpillThreshold) MoveToFile();
  return Inner().Write(buffer, count);
}

void TVTRTemporaryStream::AdoptMemory(VTRBufferPtr block) {
  memory_ = std::make_unique<TVTRMemoryStream>(block.get());
  // The memory stream is built over the block, so the unique pointer gives it up and the block is
  // not freed here.
  block.release();
  file_.reset();
  file_name_.clear();
}

void TVTRTemporaryStream::MoveToFile() {
  // Until the copy is complete the memory stream stays the stream's content,
  // and a failed copy leaves no file behind.
  std::string name = GetTemporaryFileName();
  std::unique_ptr<TVTRFileStream> file;
  try {
    file = std::make_unique<TVTRFileStream>(name, TVTRFileStream::fmCreate, true);
  } catch (...) {
    std::remove(name.c_str());
    throw;
  }
  file->LoadFromStream(*memory_);
  // Keeps the read/write position where it was in memory, so the next Write continues at the same
  // offset.
  file->SetPosition(memory_->Position());
  file_ = std::move(file);
  file_name_ = std::move(name);
  memory_.reset();
}
