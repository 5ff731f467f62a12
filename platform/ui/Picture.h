#pragma once
// A picture loaded from a file: JPEG files (decoded with libjpeg) and the
// formats Qt reads itself (PNG, BMP) for glyphs. A picture is saved as a JPEG
// file.
#include <memory>
#include <string>

#include "platform/rtl/Exception.h"
#include "platform/ui/Graphics.h"

class TPictureImpl;

// A picture file that is missing or cannot be decoded; the message names the file.
class EInvalidGraphic : public Exception {
 public:
  using Exception::Exception;
};

class TPicture {
 public:
  TPicture();
  TPicture(const TPicture& other);
  TPicture& operator=(const TPicture& other);
  ~TPicture();

  // Raises EInvalidGraphic for a missing or undecodable file; the picture is then unchanged.
  void LoadFromFile(const std::string& file_name);
  // The same for the bytes of a picture file that the program carries;
  // `name` names it in the message.
  void LoadFromData(const std::string& data, const std::string& name);
  // Writes the picture as a JPEG file, whole or not at all; raises
  // EInvalidGraphic for an empty picture and EOSError when the file cannot be
  // written.
  void SaveToFile(const std::string& file_name) const;
  // Makes the picture `width` by `height` pixels of one colour.
  void SetBlank(int width, int height, TColor color);
  void Clear();
  bool Empty() const;
  int Width() const;
  int Height() const;

  TPictureImpl& Native() const { return *impl_; }

 private:
  std::unique_ptr<TPictureImpl> impl_;
};
