#pragma once
// The gallery: pictures of the editor in scripted states, drawn by the real
// window shell on a private X server and written as PNG files for people to
// look at. A scene is a function that opens an editor on the stage, drives
// it and takes pictures:
//
//     GALLERY_SCENE(toggle_button) {
//         test::PlaceholderEditor editor;
//         auto window = stage.open(editor);  // closes before the editor goes
//         stage.picture("toggle-off");
//         stage.click(210.f, 50.f);  // points
//         stage.picture("toggle-on");
//     }
//
// Every picture is checked for text drawn with a fallback glyph, and for
// text not drawn texel for pixel (a size the font atlas has no bake of); the
// program fails when one has any.
//
// Threads: the gallery's main thread plays the host's GUI thread.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "framework/gui/editor_shell.h"
#include "framework/params/param_setter.h"
#include "widgets/widget_registry.h"

namespace varek::gallery {

class Stage;

// An open window of the stage; it closes when this goes (unless another
// open() replaced it first). Declare it after the editor it shows.
class [[nodiscard]] StageWindow {
public:
    StageWindow(Stage* stage, int generation) : stage_(stage), generation_(generation) {}
    StageWindow(StageWindow&& other) noexcept : stage_(other.stage_), generation_(other.generation_) {
        other.stage_ = nullptr;
    }
    StageWindow& operator=(StageWindow&& other) noexcept;
    ~StageWindow() { release(); }

private:
    void release();
    Stage* stage_;
    int generation_;
};

class Stage {
public:
    explicit Stage(std::string directory) : directory_(std::move(directory)) {}
    ~Stage();

    // Opens a top-level window of the editor's window-state size times the
    // host's `scale` (HiDPI: the same layout in more pixels), closing the one
    // open before, until the returned guard goes. The editor's own zoom goes
    // through shell().set_zoom().
    StageWindow open(PluginEditor& editor, double scale = 1.0);
    void close();
    int generation() const { return generation_; }
    EditorShell& shell() { return *shell_; }

    // Input at a point of the editor's layout (points; zoom and scale
    // applied here),
    // each press and release in frames of their own, as the X server would
    // deliver them.
    void move(float x, float y);
    void click(float x, float y, int button = 0);
    // Runs frames without keeping them (popups opening, layout settling).
    void frames(int count);
    // The widget labelled `label` (as the widget registry names it) in a
    // frame drawn now; none, and an error noted, when no such widget is drawn.
    std::optional<WidgetRecord> find(std::string_view label);
    // Clicks the middle of that widget; false when there is none.
    bool click(std::string_view label, int button = 0);
    // Draws a frame and writes it to `<name>.png`.
    void picture(const std::string& name);

    struct Written {
        std::string path;
        std::size_t fallback_glyphs = 0;
        // Text drawn scaled from a bake of another size, or off the pixel
        // grid: one line per size and font.
        std::vector<std::string> off_grid_text;
    };
    const std::vector<Written>& written() const { return written_; }
    std::vector<std::string>& errors() { return errors_; }

private:
    struct NoSetter final : ParamSetter {
        void begin_set_parameter(Param&) override {}
        void set_parameter_normalized(Param&, float) override {}
        void end_set_parameter(Param&) override {}
    };

    std::string directory_;
    NoSetter setter_;
    std::unique_ptr<EditorShell> shell_;
    int generation_ = 0;
    std::vector<Written> written_;
    std::vector<std::string> errors_;
};

struct Scene {
    std::string name;
    std::function<void(Stage&)> run;
};

// Every scene linked into the program, in the order registered.
std::vector<Scene>& scenes();

struct SceneRegistrar {
    SceneRegistrar(const char* name, void (*run)(Stage&)) { scenes().push_back({name, run}); }
};

}  // namespace varek::gallery

#define GALLERY_SCENE(name)                                                                              \
    static void gallery_scene_##name(::varek::gallery::Stage& stage);                                    \
    static const ::varek::gallery::SceneRegistrar gallery_registrar_##name(#name, gallery_scene_##name); \
    static void gallery_scene_##name(::varek::gallery::Stage& stage)
