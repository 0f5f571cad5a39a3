#pragma once
// A picture in memory, 8-bit RGBA, rows top to bottom: what the window shell
// reads back from a drawn frame and what tests probe.

#include <cstdint>
#include <string>
#include <vector>

namespace varek {

struct RgbaPixel {
    std::uint8_t r = 0, g = 0, b = 0, a = 0;
};

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels;  // width × height × 4

    bool empty() const { return width <= 0 || height <= 0; }
    // Any thread. The pixel at (x, y); transparent black outside the image.
    RgbaPixel at(int x, int y) const;
};

// Any thread. Writes `image` as a PNG file; false (and `error`) when it
// cannot.
bool write_png(const RgbaImage& image, const std::string& path, std::string* error = nullptr);

}  // namespace varek
