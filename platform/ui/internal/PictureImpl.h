#pragma once
#include <QImage>
#include <string>

class TPictureImpl {
 public:
  QImage image;
};

// Decodes JPEG data; on failure returns a null image and says why in `error`.
QImage DecodeJpeg(const std::string& data, std::string& error);
// Encodes the image as JPEG data; on failure returns nothing and says why in `error`.
std::string EncodeJpeg(const QImage& image, std::string& error);
