// Draws the editor's pictures at build time and writes the source that
// embeds them:
//
//     varek_widget_art OUT_DIR
//
// writes OUT_DIR/knob_filmstrip.png (128 frames of 100 × 100 stacked
// vertically: frame i shows the value i / 127), OUT_DIR/logo.png (200 × 214)
// and OUT_DIR/embedded_art.cpp, which pulls both files into the program with
// the assembler's .incbin. The source names each file's hash, so a changed
// picture changes the source and no compiler cache hands back an old object.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "canvas.h"

namespace varek::art {
namespace {

// The knob's sweep in screen angles (y down): 3π/4 at value 0, clockwise
// over the top to 9π/4 at value 1.
constexpr float START_ANGLE = 3.f * std::numbers::pi_v<float> / 4.f;
constexpr float SWEEP = 3.f * std::numbers::pi_v<float> / 2.f;
constexpr int FRAMES = 128;
constexpr int FRAME = 100;

const Colour ACCENT = rgb(52, 228, 234);

// One knob frame into rows [top, top + FRAME) of `canvas`.
void draw_knob_frame(Canvas& canvas, int top, float value) {
    const Vec centre{FRAME * 0.5f, FRAME * 0.5f};
    const float angle = START_ANGLE + value * SWEEP;
    const Vec pointer_from{centre.x + 13.f * std::cos(angle), centre.y + 13.f * std::sin(angle)};
    const Vec pointer_to{centre.x + 30.f * std::cos(angle), centre.y + 30.f * std::sin(angle)};
    for (int y = 0; y < FRAME; ++y) {
        for (int x = 0; x < FRAME; ++x) {
            const Vec p{x + 0.5f, y + 0.5f};
            const int row = top + y;
            const float t = p.y / FRAME;
            // A soft shadow, a bezel lit from above, the groove of the sweep
            // with the value in the accent colour, the cap and its pointer.
            const float shadow = circle_distance(p, {centre.x, centre.y + 1.5f}, 47.f);
            canvas.blend(x, row, rgb(0, 0, 0, 0.45f), std::clamp(-shadow / 2.5f, 0.f, 1.f));
            canvas.blend(x, row, mix(rgb(86, 94, 108), rgb(20, 23, 30), t),
                         coverage(circle_distance(p, centre, 47.f)));
            canvas.blend(x, row, rgb(10, 12, 17),
                         coverage(arc_distance(p, centre, 42.f, 3.2f, START_ANGLE, SWEEP)));
            if (value > 0.f) {
                const float arc = arc_distance(p, centre, 42.f, 2.6f, START_ANGLE, value * SWEEP);
                canvas.blend(x, row, ACCENT, coverage(arc));
            }
            const float cap = circle_distance(p, centre, 35.f);
            canvas.blend(x, row, rgb(0, 0, 0, 0.5f),
                         coverage(circle_distance(p, {centre.x, centre.y + 2.f}, 35.5f)));
            const float light =
                std::clamp((p.y - (centre.y - 35.f)) / 70.f + (p.x - centre.x) / 280.f, 0.f, 1.f);
            canvas.blend(x, row, mix(rgb(78, 85, 99), rgb(33, 37, 47), light), coverage(cap));
            // A thin bright rim on the cap's upper edge.
            canvas.blend(x, row, rgb(150, 160, 176, 0.6f * (1.f - t)),
                         coverage(std::fabs(cap + 0.75f) - 0.6f));
            canvas.blend(x, row, rgb(236, 240, 246),
                         coverage(capsule_distance(p, pointer_from, pointer_to, 2.6f)));
        }
    }
}

// The logo: a dark badge with an accent rim, a drum head, a bold V and a
// decaying wave under it.
void draw_logo(Canvas& canvas) {
    const float w = float(canvas.width());
    const float h = float(canvas.height());
    std::vector<Vec> wave;
    for (int i = 0; i <= 140; ++i) {
        const float x = 30.f + float(i);
        const float phase = float(i) / 22.f * 2.f * std::numbers::pi_v<float>;
        wave.push_back({x, 180.f - 13.f * std::exp(-float(i) / 48.f) * std::sin(phase)});
    }
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const Vec p{x + 0.5f, y + 0.5f};
            const float badge = rounded_rect_distance(p, {2.f, 2.f}, {w - 2.f, h - 2.f}, 38.f);
            canvas.blend(x, y, mix(rgb(24, 29, 40), rgb(8, 10, 15), p.y / h), coverage(badge));
            canvas.blend(x, y, ACCENT, coverage(std::fabs(badge + 2.f) - 1.5f));
            const float drum = circle_distance(p, {w * 0.5f, 92.f}, 64.f);
            canvas.blend(x, y, rgb(52, 228, 234, 0.35f), coverage(std::fabs(drum) - 2.f));
            canvas.blend(x, y, rgb(52, 228, 234, 0.06f), coverage(drum));
            const float v = std::min(capsule_distance(p, {60.f, 50.f}, {100.f, 140.f}, 11.f),
                                     capsule_distance(p, {140.f, 50.f}, {100.f, 140.f}, 11.f));
            canvas.blend(x, y, mix(rgb(240, 244, 250), ACCENT, (p.y - 40.f) / 110.f), coverage(v));
            float line = 1e9f;
            for (std::size_t i = 0; i + 1 < wave.size(); ++i) {
                line = std::min(line, capsule_distance(p, wave[i], wave[i + 1], 2.2f));
            }
            canvas.blend(x, y, ACCENT, coverage(line));
        }
    }
}

std::vector<unsigned char> read_file(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint64_t fnv1a(const std::vector<unsigned char>& bytes) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    for (const unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001b3ull;
    return hash;
}

std::string embed(const std::string& symbol, const std::string& path) {
    char hash[32];
    std::snprintf(hash, sizeof hash, "%016llx", static_cast<unsigned long long>(fnv1a(read_file(path))));
    return "// " + path + " fnv1a64 " + hash + "\n" + "asm(\".section .rodata\\n.balign 16\\n.global " +
           symbol + "\\n.hidden " + symbol + "\\n\"\n    \"" + symbol + ":\\n.incbin \\\"" + path +
           "\\\"\\n\"\n    \".global " + symbol + "_end\\n.hidden " + symbol + "_end\\n" + symbol +
           "_end:\\n.previous\\n\");\n" + "extern \"C\" const unsigned char " + symbol + "[], " + symbol +
           "_end[];\n\n";
}

}  // namespace
}  // namespace varek::art

int main(int argc, char** argv) {
    using namespace varek::art;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    const std::string out = argv[1];
    Canvas filmstrip(FRAME, FRAME * FRAMES);
    for (int i = 0; i < FRAMES; ++i) draw_knob_frame(filmstrip, i * FRAME, float(i) / float(FRAMES - 1));
    Canvas logo(200, 214);
    draw_logo(logo);
    const std::string filmstrip_path = out + "/knob_filmstrip.png";
    const std::string logo_path = out + "/logo.png";
    if (!write_png(filmstrip, filmstrip_path) || !write_png(logo, logo_path)) {
        std::fprintf(stderr, "cannot write the pictures into %s\n", out.c_str());
        return 1;
    }
    std::string source =
        "// Generated by tools/widget_art; do not edit.\n#include \"widgets/embedded_art.h\"\n\n";
    source += embed("varek_art_knob_filmstrip", filmstrip_path);
    source += embed("varek_art_logo", logo_path);
    source +=
        "namespace varek {\n\n"
        "std::span<const std::uint8_t> knob_filmstrip_png() {\n"
        "    return {varek_art_knob_filmstrip, std::size_t(varek_art_knob_filmstrip_end - "
        "varek_art_knob_filmstrip)};\n"
        "}\n\n"
        "std::span<const std::uint8_t> logo_png() {\n"
        "    return {varek_art_logo, std::size_t(varek_art_logo_end - varek_art_logo)};\n"
        "}\n\n"
        "}  // namespace varek\n";
    const std::string source_path = out + "/embedded_art.cpp";
    std::FILE* file = std::fopen(source_path.c_str(), "w");
    if (file == nullptr || std::fwrite(source.data(), 1, source.size(), file) != source.size()) {
        std::fprintf(stderr, "cannot write %s\n", source_path.c_str());
        if (file != nullptr) std::fclose(file);
        return 1;
    }
    return std::fclose(file) == 0 ? 0 : 1;
}
