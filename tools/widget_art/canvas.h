#pragma once
// A small RGBA canvas for drawing the editor's pictures at build time:
// shapes are signed distances in pixels, covered with a one-pixel soft edge
// (analytic antialiasing), composited with straight-alpha colours.

#include <cstdint>
#include <string>
#include <vector>

namespace varek::art {

struct Colour {
    float r = 0.f, g = 0.f, b = 0.f, a = 1.f;  // 0..1, straight alpha
};

Colour rgb(int r, int g, int b, float alpha = 1.f);
Colour mix(Colour from, Colour to, float t);

struct Vec {
    float x = 0.f, y = 0.f;
};

// Signed distances (negative inside), in pixels.
float circle_distance(Vec p, Vec centre, float radius);
float capsule_distance(Vec p, Vec from, Vec to, float half_width);
float rounded_rect_distance(Vec p, Vec min, Vec max, float radius);
// A ring of radius `radius` and half-width `half_width` over the screen
// angles start .. start + sweep (clockwise on screen), with round ends.
float arc_distance(Vec p, Vec centre, float radius, float half_width, float start, float sweep);

// How much of the pixel a shape at signed distance `d` covers.
float coverage(float d);

class Canvas {
public:
    Canvas(int width, int height);
    int width() const { return width_; }
    int height() const { return height_; }

    // Composites `colour` over pixel (x, y) with `cover` (0..1).
    void blend(int x, int y, Colour colour, float cover);
    // Straight-alpha 8-bit RGBA, rows top to bottom.
    std::vector<std::uint8_t> rgba8() const;

private:
    int width_;
    int height_;
    std::vector<float> premultiplied_;  // r g b a per pixel
};

// Writes `canvas` as a PNG; false when the file cannot be written.
bool write_png(const Canvas& canvas, const std::string& path);

}  // namespace varek::art
