/*
 * Reads single pixels of an RGBA image, and writes an image as a PNG file by encoding it in memory
 * with stb and handing the bytes to replace_whole_file.
 */
#include "framework/gui/rgba_image.h"

#include <cstdlib>
#include <string_view>

#include "util/whole_file.h"

// Debian's stb library exports the in-memory encoder, but its header
// declares it only inside the implementation section.
extern "C" unsigned char* stbi_write_png_to_mem(const unsigned char* pixels, int stride_bytes, int width,
                                                int height, int components, int* out_length);

namespace varek {

RgbaPixel RgbaImage::at(int x, int y) const {
    if (x < 0 || y < 0 || x >= width || y >= height) return {};
    // Four bytes per pixel, rows top to bottom: pixel (2, 1) of a 10-wide image starts at byte (1
    // × 10 + 2) × 4 = 48.
    const std::size_t i = (std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4;
    return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

bool write_png(const RgbaImage& image, const std::string& path, std::string* error) {
    // A buffer whose length disagrees with width × height × 4 is refused too, so the encoder never
    // reads past its end.
    if (image.empty() || image.pixels.size() != std::size_t(image.width) * std::size_t(image.height) * 4) {
        if (error != nullptr) *error = "the picture is empty";
        return false;
    }
    int length = 0;
    unsigned char* png =
        stbi_write_png_to_mem(image.pixels.data(), image.width * 4, image.width, image.height, 4, &length);
    if (png == nullptr) {
        if (error != nullptr) *error = "the picture could not be encoded";
        return false;
    }
    const auto failure =
        replace_whole_file(path, std::string_view(reinterpret_cast<const char*>(png), std::size_t(length)));
    // Freed before the write result is checked, so the encoded buffer is released on both paths.
    std::free(png);
    if (failure) {
        // replace_whole_file's optional holds a message only on failure.
        if (error != nullptr) *error = path + ": " + *failure;
        return false;
    }
    return true;
}

}  // namespace varek
