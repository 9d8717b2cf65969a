#include "tests/support/png_read.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <memory>

namespace {

void On_Error(png_structp png, png_const_charp message) {
    *static_cast<std::string*>(png_get_error_ptr(png)) = message;
    png_longjmp(png, 1);
}
void On_Warning(png_structp, png_const_charp) {}

struct File_Closer {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

}  // namespace

PNG_Image Read_PNG(const std::string& path) {
    PNG_Image img;
    std::unique_ptr<std::FILE, File_Closer> file(std::fopen(path.c_str(), "rb"));
    if (!file) {
        img.error = "cannot open " + path;
        return img;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &img.error, On_Error, On_Warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        img.error = "libpng could not start";
        return img;
    }
    std::vector<uint8_t> rows;
    if (setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file.get());
        png_read_info(png, info);
        png_uint_32 w = 0, h = 0;
        int depth = 0, colour = 0, interlace = 0;
        png_get_IHDR(png, info, &w, &h, &depth, &colour, &interlace, nullptr, nullptr);
        if (depth != 8 || colour != PNG_COLOR_TYPE_RGB || interlace != PNG_INTERLACE_NONE) {
            img.error = "not 8-bit RGB without interlace";
        } else {
            img.width = int(w);
            img.height = int(h);
            rows.resize(std::size_t(w) * 3 * h);
            for (png_uint_32 y = 0; y < h; ++y) png_read_row(png, &rows[std::size_t(y) * w * 3], nullptr);
            png_read_end(png, info);  // checks the chunks after the image, up to IEND
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    if (!img.error.empty()) {
        img.width = img.height = 0;
        return img;
    }
    img.pixels.reserve(rows.size() / 3);
    for (std::size_t i = 0; i + 2 < rows.size(); i += 3)
        img.pixels.push_back(uint32_t(rows[i]) << 16 | uint32_t(rows[i + 1]) << 8 | rows[i + 2]);
    return img;
}
