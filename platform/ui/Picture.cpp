/*
 * Keeps a picture as a QImage behind an impl pointer that each TPicture owns, so copying a
 * TPicture copies the impl. Loading reads a file's bytes and picks a decoder: libjpeg for JPEG
 * data, Qt's own readers otherwise. A failed load raises EInvalidGraphic before the stored image
 * is replaced. Saving always encodes as JPEG and hands the bytes to WriteWholeFile.
 */
#include "platform/ui/Picture.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/os/FileSystem.h"
#include "platform/rtl/Format.h"
#include "platform/ui/internal/PictureImpl.h"
#include "platform/ui/internal/QtSupport.h"

TPicture::TPicture() : impl_(std::make_unique<TPictureImpl>()) {}
TPicture::TPicture(const TPicture& other) : impl_(std::make_unique<TPictureImpl>(*other.impl_)) {}
TPicture& TPicture::operator=(const TPicture& other) {
  *impl_ = *other.impl_;
  return *this;
}
TPicture::~TPicture() = default;

void TPicture::LoadFromFile(const std::string& file_name) {
  // Going through u8string makes the path read the name's bytes as UTF-8 rather than the native
  // narrow encoding, so non-ASCII names open.
  std::ifstream file(std::filesystem::path(std::u8string(file_name.begin(), file_name.end())),
                     std::ios::binary);
  if (!file) throw EInvalidGraphic(Format("Cannot open file \"%s\". No such file or directory", file_name));
  const std::string data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  LoadFromData(data, file_name);
}

void TPicture::LoadFromData(const std::string& data, const std::string& name) {
  // Data that begins with 0xFF 0xD8, the JPEG start-of-image marker, goes to libjpeg; anything
  // else goes to Qt, which detects the format itself.
  const bool jpeg = data.size() >= 2 && static_cast<unsigned char>(data[0]) == 0xFF &&
                    static_cast<unsigned char>(data[1]) == 0xD8;
  // This text stays as the reason only on the Qt path, which reports none; DecodeJpeg overwrites
  // it when it fails.
  std::string error = "unknown picture format";
  QImage image;
  if (jpeg) {
    image = DecodeJpeg(data, error);
  } else {
    image.loadFromData(reinterpret_cast<const uchar*>(data.data()), static_cast<int>(data.size()));
  }
  // The exception comes before the assignment, so a failed load leaves the earlier image in place.
  if (image.isNull()) throw EInvalidGraphic(Format("Cannot read the picture \"%s\": %s", name, error));
  impl_->image = std::move(image);
}

void TPicture::SaveToFile(const std::string& file_name) const {
  std::string error;
  // A null image skips encoding; empty data with no error text is then reported as an empty
  // picture, otherwise the encoder's message is used.
  const std::string data = impl_->image.isNull() ? std::string() : EncodeJpeg(impl_->image, error);
  if (data.empty()) {
    throw EInvalidGraphic(Format("Cannot write the picture \"%s\": %s", file_name,
                                 error.empty() ? std::string("the picture is empty") : error));
  }
  WriteWholeFile(file_name, data);
}

void TPicture::SetBlank(int width, int height, TColor color) {
  QImage image(width, height, QImage::Format_RGB888);
  image.fill(ToQColor(color));
  impl_->image = std::move(image);
}

void TPicture::Clear() {
  impl_->image = QImage();
}
bool TPicture::Empty() const {
  return impl_->image.isNull();
}
// A null image reports a width and height of 0.
int TPicture::Width() const {
  return impl_->image.width();
}
int TPicture::Height() const {
  return impl_->image.height();
}
