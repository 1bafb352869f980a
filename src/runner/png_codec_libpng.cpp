/*
 * Codes and decodes the picture through libpng, with memory in place of files. Append and Take are
 * the callbacks that libpng calls to move bytes to and from vectors. An error inside libpng jumps
 * back to the setjmp in EncodePng or DecodePng, which then frees the structures and returns an
 * empty vector or false.
 */
#include <png.h>

#include <cstring>

#include "platform/kit.h"
#include "runner/png_codec.h"

namespace {

struct Reader {
  const std::vector<uint8_t>* bytes;
  size_t at = 0;
};

void Append(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

// A vector has nothing to flush, but with a null pointer libpng would fall back on its own flush,
// which expects a FILE.
void NoFlush(png_structp) {}

void Take(png_structp png, png_bytep data, png_size_t n) {
  auto* in = static_cast<Reader*>(png_get_io_ptr(png));
  // at never passes the size, so the subtraction cannot wrap. png_error does not return, so the
  // copy below never runs short.
  if (n > in->bytes->size() - in->at)
    png_error(png, "the file ends early");
  std::memcpy(data, in->bytes->data() + in->at, n);
  in->at += n;
}

}  // namespace

std::vector<uint8_t> EncodePng(const std::vector<uint8_t>& rgb) {
  std::vector<uint8_t> out;
  png_structp png =
      png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_set_write_fn(png, &out, Append, NoFlush);
    png_set_IHDR(png, info, ScreenW, ScreenH, 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < ScreenH; ++y)
      png_write_row(png, rgb.data() + y * ScreenW * 3);
    png_write_end(png, nullptr);
  } else {
    out.clear();
  }
  png_destroy_write_struct(&png, &info);
  return out;
}

bool DecodePng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgb) {
  Reader in{&bytes};
  png_structp png =
      png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Volatile, because a plain local changed after setjmp has no defined value once longjmp has
  // come back.
  volatile bool ok = false;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_set_read_fn(png, &in, Take);
    png_read_info(png, info);
    // These checks come before any row is read, as they make each row exactly the ScreenW * 3
    // bytes set aside for it.
    if (png_get_image_width(png, info) == ScreenW &&
        png_get_image_height(png, info) == ScreenH &&
        png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB &&
        png_get_bit_depth(png, info) == 8) {
      rgb.assign(ScreenW * ScreenH * 3, 0);
      for (int y = 0; y < ScreenH; ++y)
        png_read_row(png, rgb.data() + y * ScreenW * 3, nullptr);
      ok = true;
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return ok;
}
