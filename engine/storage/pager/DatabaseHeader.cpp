/*
 * Converts the in-memory header records to and from their fixed byte layouts, field by field,
 * through the ByteOrder store and load helpers. The encoders zero the whole output span first, so
 * every gap and trailing pad byte comes out zero. The decoders read only the fields, so whatever
 * the pad bytes hold is ignored. The lock block has only its size field: the whole block is
 * encoded, and only those two bytes are decoded.
 */
#include "engine/storage/pager/DatabaseHeader.h"

#include <algorithm>
#include <cstring>

#include "engine/storage/pager/ByteOrder.h"

// PageSize, PagesPerExtent, ChangeCounter, Encrypted and CommitMark keep their zero defaults here.
DatabaseFileHeader DatabaseFileHeader::NewDatabase() {
  DatabaseFileHeader header;
  std::copy(kDatabaseSignature.begin(), kDatabaseSignature.end(), header.Signature.begin());
  header.HeaderSize = kFileHeaderSize;
  header.Version = kDatabaseVersion;
  header.PageCount = 0;
  header.LastUsedPage = -1;
  header.DatabaseState = dsConsistent;
  return header;
}

bool DatabaseFileHeader::HasSignature() const {
  return std::equal(kDatabaseSignature.begin(), kDatabaseSignature.end(), Signature.begin());
}

std::string_view DatabaseFileHeader::SignatureText() const {
  const auto* text = reinterpret_cast<const char*>(Signature.data());
  // strnlen stops at 16 bytes, because a full signature has no terminating zero:
  // "VANTORDATABASE00" yields all 16 characters, and a signature with a zero at byte 5 yields 5.
  return std::string_view(text, strnlen(text, Signature.size()));
}

void EncodeFileHeader(const DatabaseFileHeader& header, std::span<uint8_t, kFileHeaderSize> out) {
  uint8_t* p = out.data();
  // Zeroed before any field is stored, so bytes 48 to 75 and any byte no store touches are zero in
  // the file.
  std::fill(out.begin(), out.end(), 0);
  std::copy(header.Signature.begin(), header.Signature.end(), p);
  StoreI16(p + 16, header.HeaderSize);
  StoreF64(p + 18, header.Version);
  StoreI16(p + 26, header.PageSize);
  StoreU16(p + 28, header.PagesPerExtent);
  StoreI32(p + 30, header.PageCount);
  StoreI32(p + 34, header.LastUsedPage);
  StoreI32(p + kChangeCounterOffset, header.ChangeCounter);
  p[kDatabaseStateOffset] = header.DatabaseState;
  StoreBool(p + 43, header.Encrypted);
  StoreU32(p + kCommitMarkOffset, header.CommitMark);
}

DatabaseFileHeader DecodeFileHeader(std::span<const uint8_t, kFileHeaderSize> in) {
  const uint8_t* p = in.data();
  DatabaseFileHeader header;
  // Copied unchecked: HasSignature is what compares it with kDatabaseSignature.
  std::copy(p, p + kSignatureSize, header.Signature.begin());
  header.HeaderSize = LoadI16(p + 16);
  header.Version = LoadF64(p + 18);
  header.PageSize = LoadI16(p + 26);
  header.PagesPerExtent = LoadU16(p + 28);
  header.PageCount = LoadI32(p + 30);
  header.LastUsedPage = LoadI32(p + 34);
  header.ChangeCounter = LoadI32(p + kChangeCounterOffset);
  header.DatabaseState = p[kDatabaseStateOffset];
  header.Encrypted = LoadBool(p + 43);
  header.CommitMark = LoadU32(p + kCommitMarkOffset);
  return header;
}

void EncodeCryptoHeader(const DatabaseCryptoHeader& header, std::span<uint8_t, kCryptoHeaderSize> out) {
  uint8_t* p = out.data();
  // Leaves byte 3 and bytes 264 to 279 zero.
  std::fill(out.begin(), out.end(), 0);
  StoreI16(p, header.BlockSize);
  p[2] = header.Algorithm;
  // Fills bytes 4 to 259, so the CRC that follows starts exactly at 260.
  std::copy(header.CheckBlock.begin(), header.CheckBlock.end(), p + 4);
  StoreU32(p + 260, header.CheckCRC);
}

DatabaseCryptoHeader DecodeCryptoHeader(std::span<const uint8_t, kCryptoHeaderSize> in) {
  const uint8_t* p = in.data();
  DatabaseCryptoHeader header;
  header.BlockSize = LoadI16(p);
  header.Algorithm = p[2];
  std::copy(p + 4, p + 4 + kCheckBlockSize, header.CheckBlock.begin());
  header.CheckCRC = LoadU32(p + 260);
  return header;
}

void EncodeLockBlock(std::span<uint8_t, kLockBlockSize> out) {
  std::fill(out.begin(), out.end(), 0);
  // Only the size field is set: the 18 bytes after it stay zero.
  StoreI16(out.data(), kLockBlockSize);
}

int16_t DecodeLockBlockSize(std::span<const uint8_t, kLockBlockSizeFieldSize> in) {
  return LoadI16(in.data());
}
