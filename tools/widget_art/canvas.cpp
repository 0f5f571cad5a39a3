/*
 * Shape functions give signed pixel distances, coverage turns a distance into the share of a pixel
 * covered, and Canvas::blend composites a straight-alpha colour by that share into a premultiplied
 * float buffer. A picture is drawn pixel by pixel: measure the distance at the pixel, take its
 * coverage, then blend. rgba8 divides the alpha back out to bytes, and write_png saves them.
 */
#include "canvas.h"

#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace varek::art {

Colour rgb(int r, int g, int b, float alpha) {
    return {r / 255.f, g / 255.f, b / 255.f, alpha};
}

Colour mix(Colour from, Colour to, float t) {
    t = std::clamp(t, 0.f, 1.f);
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t, from.b + (to.b - from.b) * t,
            from.a + (to.a - from.a) * t};
}

float circle_distance(Vec p, Vec centre, float radius) {
    return std::hypot(p.x - centre.x, p.y - centre.y) - radius;
}

float capsule_distance(Vec p, Vec from, Vec to, float half_width) {
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float length2 = dx * dx + dy * dy;
    const float t =
        length2 > 0.f ? std::clamp(((p.x - from.x) * dx + (p.y - from.y) * dy) / length2, 0.f, 1.f) : 0.f;
    return std::hypot(p.x - (from.x + t * dx), p.y - (from.y + t * dy)) - half_width;
}

float rounded_rect_distance(Vec p, Vec min, Vec max, float radius) {
    const float cx = (min.x + max.x) * 0.5f;
    const float cy = (min.y + max.y) * 0.5f;
    // q is how far p lies past the box shrunk by `radius`. Example: for a 10 × 10 box with radius
    // 2, the centre gives qx = qy = −3, so the distance is 0 + (−3) − 2 = −5.
    const float qx = std::fabs(p.x - cx) - ((max.x - min.x) * 0.5f - radius);
    const float qy = std::fabs(p.y - cy) - ((max.y - min.y) * 0.5f - radius);
    const float outside = std::hypot(std::max(qx, 0.f), std::max(qy, 0.f));
    return outside + std::min(std::max(qx, qy), 0.f) - radius;
}

float arc_distance(Vec p, Vec centre, float radius, float half_width, float start, float sweep) {
    constexpr float TWO_PI = 2.f * std::numbers::pi_v<float>;
    const float dx = p.x - centre.x;
    const float dy = p.y - centre.y;
    // The angle is taken relative to `start` and wrapped into 0..2π, so a sweep that crosses ±π is
    // still tested correctly.
    float relative = std::fmod(std::atan2(dy, dx) - start, TWO_PI);
    if (relative < 0.f) relative += TWO_PI;
    if (relative <= sweep) return std::fabs(std::hypot(dx, dy) - radius) - half_width;
    const Vec first{centre.x + radius * std::cos(start), centre.y + radius * std::sin(start)};
    const Vec last{centre.x + radius * std::cos(start + sweep), centre.y + radius * std::sin(start + sweep)};
    // Outside the sweep, the nearer round end cap decides the distance.
    return std::min(circle_distance(p, first, half_width), circle_distance(p, last, half_width));
}

float coverage(float d) {
    // Coverage is 0.5 on the edge (d = 0), full for d ≤ −0.5, and none for d ≥ 0.5.
    return std::clamp(0.5f - d, 0.f, 1.f);
}

Canvas::Canvas(int width, int height)
    : width_(width), height_(height), premultiplied_(std::size_t(width) * std::size_t(height) * 4, 0.f) {}

void Canvas::blend(int x, int y, Colour colour, float cover) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const float a = std::clamp(colour.a * cover, 0.f, 1.f);
    if (a <= 0.f) return;
    float* pixel = &premultiplied_[(std::size_t(y) * std::size_t(width_) + std::size_t(x)) * 4];
    // The premultiplied "over" operation keeps each channel at or below alpha.
    pixel[0] = colour.r * a + pixel[0] * (1.f - a);
    pixel[1] = colour.g * a + pixel[1] * (1.f - a);
    pixel[2] = colour.b * a + pixel[2] * (1.f - a);
    pixel[3] = a + pixel[3] * (1.f - a);
}

std::vector<std::uint8_t> Canvas::rgba8() const {
    std::vector<std::uint8_t> out(premultiplied_.size());
    const auto byte = [](float v) { return std::uint8_t(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); };
    for (std::size_t i = 0; i < premultiplied_.size(); i += 4) {
        const float a = premultiplied_[i + 3];
        // Pixels with zero alpha stay as zero bytes. Dividing the others by alpha restores
        // straight colour.
        if (a <= 0.f) continue;  // transparent black
        out[i] = byte(premultiplied_[i] / a);
        out[i + 1] = byte(premultiplied_[i + 1] / a);
        out[i + 2] = byte(premultiplied_[i + 2] / a);
        out[i + 3] = byte(a);
    }
    return out;
}

bool write_png(const Canvas& canvas, const std::string& path) {
    // This sets stb's global compression level for every later write.
    stbi_write_png_compression_level = 9;
    const std::vector<std::uint8_t> pixels = canvas.rgba8();
    return stbi_write_png(path.c_str(), canvas.width(), canvas.height(), 4, pixels.data(),
                          canvas.width() * 4) != 0;
}

}  // namespace varek::art
