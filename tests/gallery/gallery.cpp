/*
 * Keeps at most one editor window open on a Stage at a time, drawn through an EditorShell, and
 * turns scripted input and frames into PNG pictures. open() closes any earlier window, bumps a
 * generation number and returns a StageWindow guard holding the stage and that number, so a guard
 * closes its window only while no later open() has replaced it. Input is given in points and
 * queued in pixels, and each picture records its fallback-glyph count and off-grid text lines.
 * Failures are gathered in errors_ rather than thrown, for the caller to report after the scene.
 */
#include "gallery.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <tuple>

#include "framework/gui/editor_fonts.h"

namespace varek::gallery {

std::vector<Scene>& scenes() {
    // A function-local static is built on first use, so registrars in other files can add scenes
    // during static initialisation whatever order that runs in.
    static std::vector<Scene> all;
    return all;
}

StageWindow& StageWindow::operator=(StageWindow&& other) noexcept {
    if (this != &other) {
        release();
        stage_ = other.stage_;
        generation_ = other.generation_;
        other.stage_ = nullptr;
    }
    return *this;
}

void StageWindow::release() {
    // Example: a guard from the first open() holds generation 1; after a second open() the stage
    // is at 2, so releasing the old guard leaves the new window open.
    if (stage_ != nullptr && stage_->generation() == generation_) stage_->close();
    stage_ = nullptr;
}

Stage::~Stage() {
    close();
}

StageWindow Stage::open(PluginEditor& editor, double scale) {
    close();
    // The generation rises before the shell is made, so even the guard returned after a failed
    // open carries the new number.
    ++generation_;
    shell_ = std::make_unique<EditorShell>(editor, setter_);
    shell_->set_host_scale(scale);
    std::string error;
    if (!shell_->open_top_level("VAReK gallery", error)) {
        errors_.push_back("the window did not open: " + error);
        // With no shell, later frames, input and finds do nothing, and picture() notes that no
        // window is open.
        shell_.reset();
        return {this, generation_};
    }
    shell_->show();
    // The first frames lay the windows out (ImGui sizes auto-fitting
    // windows a frame late).
    frames(3);
    return {this, generation_};
}

void Stage::close() {
    if (shell_ == nullptr) return;
    shell_->close();
    shell_.reset();
}

namespace {

// The picture's text not drawn texel for pixel, one line per font and size.
std::vector<std::string> off_grid_text(const EditorShell& shell) {
    const float pixels_per_point = shell.pixels_per_point();
    // Counted by font, size (in hundredths of a point) and kind.
    struct Seen {
        std::size_t count = 0;
        std::string sample;  // the first few characters (ASCII)
        ImVec2 at;
    };
    std::map<std::tuple<int, long, bool>, Seen> seen;
    for (const OffGridGlyph& glyph : shell.captured_off_grid_glyphs()) {
        // Glyphs are grouped by font, size in hundredths of a point and whether they were scaled;
        // 26 px drawn at 2 pixels per point is 13 pt, key 1300.
        Seen& s = seen[{glyph.font, std::lround(glyph.drawn_size / pixels_per_point * 100.f), glyph.scaled}];
        // Each line reports where the first glyph of its group was drawn.
        if (s.count++ == 0) s.at = glyph.at;
        // The sample keeps up to 12 characters, with non-ASCII shown as '?'.
        if (s.sample.size() < 12) s.sample += glyph.character < 0x80 ? char(glyph.character) : '?';
    }
    std::vector<std::string> lines;
    for (const auto& [key, s] : seen) {
        const auto& [font, hundredths, scaled] = key;
        char line[200];
        std::snprintf(line, sizeof line, "%zu glyphs of %.2f pt text %s the %s bake (\"%s\" at %.0f, %.0f)",
                      s.count, double(hundredths) / 100.0, scaled ? "scaled from" : "off the pixel grid in",
                      editor_font_name(font).c_str(), s.sample.c_str(), double(s.at.x), double(s.at.y));
        lines.emplace_back(line);
    }
    return lines;
}

}  // namespace

void Stage::move(float x, float y) {
    if (shell_ == nullptr) return;
    const float scale = shell_->pixels_per_point();
    // Layout points become window pixels here, so scenes give positions independent of host scale.
    shell_->queue_input(ShellInput::move(x * scale, y * scale));
    frames(1);
}

void Stage::click(float x, float y, int button) {
    if (shell_ == nullptr) return;
    const float scale = shell_->pixels_per_point();
    shell_->queue_input(ShellInput::move(x * scale, y * scale));
    shell_->queue_input(ShellInput::button_event(true, button, x * scale, y * scale));
    shell_->queue_input(ShellInput::button_event(false, button, x * scale, y * scale));
    // One frame for each event, then one for what the click changed.
    frames(4);
}

void Stage::frames(int count) {
    if (shell_ == nullptr) return;
    for (int i = 0; i < count; ++i) shell_->draw_frame();
}

std::optional<WidgetRecord> Stage::find(std::string_view label) {
    if (shell_ == nullptr) return std::nullopt;
    WidgetRegistry registry;
    {
        // The registry records only while this guard lives, so it holds just the widgets of this
        // one fresh frame.
        ScopedWidgetRegistry recording(registry);
        frames(1);
    }
    const WidgetRecord* found = registry.find(label);
    if (found == nullptr) {
        errors_.push_back("no widget labelled '" + std::string(label) + "' is drawn");
        return std::nullopt;
    }
    return *found;
}

bool Stage::click(std::string_view label, int button) {
    const std::optional<WidgetRecord> widget = find(label);
    if (!widget) return false;
    click(widget->centre().x, widget->centre().y, button);
    return true;
}

void Stage::picture(const std::string& name) {
    if (shell_ == nullptr) {
        errors_.push_back(name + ": no window is open");
        return;
    }
    const RgbaImage image = shell_->capture_frame();
    const std::string path = (std::filesystem::path(directory_) / (name + ".png")).string();
    std::string error;
    // An empty capture counts as a failure too, in which case the error text may be empty.
    if (image.empty() || !write_png(image, path, &error)) {
        errors_.push_back(name + ": not written: " + error);
        return;
    }
    // The glyph checks are read straight after the capture, so they belong to this picture's
    // frame.
    written_.push_back({path, shell_->captured_fallback_glyphs(), off_grid_text(*shell_)});
}

}  // namespace varek::gallery
