// JPEG decoding and encoding with libjpeg. libjpeg reports fatal errors
// through error_exit, which must not return: it jumps back to the decoder or
// encoder with longjmp. No object with a destructor is created between setjmp
// and the calls that may jump.

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

// libjpeg's header needs FILE and size_t declared before it.
#include <jpeglib.h>

#include "platform/ui/internal/PictureImpl.h"

namespace {

constexpr int kJpegQuality = 90;

struct ErrorManager {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void ExitWithError(j_common_ptr info) {
  auto* errors = reinterpret_cast<ErrorManager*>(info->err);
  (*info->err->format_message)(info, errors->message);
  std::longjmp(errors->jump, 1);
}

void Silence(j_common_ptr, int) {}

// The error handling of a decoder or encoder: fatal errors jump back to
// errors.jump with their message in errors.message; warnings are dropped.
jpeg_error_mgr* JumpOnError(ErrorManager& errors) {
  jpeg_std_error(&errors.manager);
  errors.manager.error_exit = ExitWithError;
  errors.manager.emit_message = Silence;
  return &errors.manager;
}

}  // namespace

QImage DecodeJpeg(const std::string& data, std::string& error) {
  QImage image;
  jpeg_decompress_struct info{};
  ErrorManager errors{};
  info.err = JumpOnError(errors);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_decompress(&info);
    error = errors.message;
    return QImage();
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.data()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
  info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
  jpeg_start_decompress(&info);
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 cmyk ? QImage::Format_RGB32 : QImage::Format_RGB888);
  if (image.isNull()) {
    jpeg_destroy_decompress(&info);
    error = "picture too large";
    return QImage();
  }
  while (info.output_scanline < info.output_height) {
    unsigned char* line = image.scanLine(static_cast<int>(info.output_scanline));
    if (!cmyk) {
      jpeg_read_scanlines(&info, &line, 1);
      continue;
    }
    // CMYK lines are decoded in place and widened to RGB; Adobe stores the inks inverted.
    jpeg_read_scanlines(&info, &line, 1);
    auto* pixels = reinterpret_cast<QRgb*>(line);
    for (unsigned x = 0; x < info.output_width; ++x) {
      const unsigned char* ink = line + 4 * x;
      const int k = ink[3];
      pixels[x] = qRgb(ink[0] * k / 255, ink[1] * k / 255, ink[2] * k / 255);
    }
  }
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return image;
}

std::string EncodeJpeg(const QImage& image, std::string& error) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_compress_struct info{};
  ErrorManager errors{};
  info.err = JumpOnError(errors);
  if (setjmp(errors.jump) != 0) {
    jpeg_destroy_compress(&info);
    std::free(buffer);
    error = errors.message;
    return {};
  }
  jpeg_create_compress(&info);
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, kJpegQuality, TRUE);
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    // libjpeg only reads the line.
    auto* line = const_cast<unsigned char*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &line, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  std::string data(reinterpret_cast<const char*>(buffer), size);
  std::free(buffer);
  return data;
}
