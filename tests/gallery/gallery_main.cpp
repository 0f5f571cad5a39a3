// Renders every gallery scene to PNG files:
//
//     varek_gallery [--out DIRECTORY] [--only TEXT]
//
// DIRECTORY defaults to ./gallery; --only keeps the scenes whose name holds
// TEXT. The pictures are drawn on a private X server (Xvfb with Mesa's
// software OpenGL), never on the desktop. Exits 1 when a scene could not
// draw or a picture holds a fallback glyph or text not drawn texel for
// pixel.

#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>

#include "gallery.h"
#include "support/xvfb_display.h"

int main(int argc, char** argv) {
    std::string directory = "gallery";
    std::string only;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (argument == "--out" && i + 1 < argc) {
            directory = argv[++i];
        } else if (argument == "--only" && i + 1 < argc) {
            only = argv[++i];
        } else {
            std::fprintf(stderr, "usage: %s [--out DIRECTORY] [--only TEXT]\n", argv[0]);
            return 2;
        }
    }
    std::error_code error;
    std::filesystem::create_directories(directory, error);
    if (error) {
        std::fprintf(stderr, "%s: %s\n", directory.c_str(), error.message().c_str());
        return 1;
    }
    auto& display = varek::test::XvfbDisplay::shared();
    if (!display.ok()) {
        std::fprintf(stderr, "no X server: %s\n", display.error().c_str());
        return 1;
    }

    int failures = 0;
    for (const auto& scene : varek::gallery::scenes()) {
        if (!only.empty() && scene.name.find(only) == std::string::npos) continue;
        varek::gallery::Stage stage(directory);
        scene.run(stage);
        stage.close();
        for (const auto& message : stage.errors()) {
            std::fprintf(stderr, "%s: %s\n", scene.name.c_str(), message.c_str());
            ++failures;
        }
        for (const auto& picture : stage.written()) {
            if (picture.fallback_glyphs == 0 && picture.off_grid_text.empty()) {
                std::printf("%s\n", picture.path.c_str());
                continue;
            }
            if (picture.fallback_glyphs != 0) {
                std::fprintf(stderr, "%s: %zu glyphs drawn as the fallback\n", picture.path.c_str(),
                             picture.fallback_glyphs);
            }
            for (const std::string& line : picture.off_grid_text)
                std::fprintf(stderr, "%s: %s\n", picture.path.c_str(), line.c_str());
            ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
