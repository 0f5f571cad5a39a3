// Pictures of the window shell itself: the placeholder editor that the
// embedding tests use, at two zooms and after a click, and a specimen of
// every face and size of the font atlas with the symbols and wide glyphs the
// editor's labels use.

#include <imgui.h>

#include <cstdio>
#include <string>

#include "framework/gui/editor_fonts.h"
#include "framework/gui/glyph_labels.h"
#include "gallery.h"
#include "support/placeholder_editor.h"

namespace varek::gallery {
namespace {

using L = test::PlaceholderLayout;

// Every face at its baked sizes, then the symbols, drawn straight from the
// atlas through the same translation as the editor's labels.
class FontSpecimen final : public PluginEditor {
public:
    EditorWindowState& window_state() override { return window_; }
    void open(EditorFrameContext&) override {}
    void update(EditorFrameContext&, ParamSetter&) override {
        const ImGuiIO& io = ImGui::GetIO();
        ImGui::SetNextWindowPos(ImVec2(0, 0));
        ImGui::SetNextWindowSize(io.DisplaySize);
        ImGui::Begin("specimen", nullptr, ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoSavedSettings);
        ImDrawList& draw = *ImGui::GetWindowDrawList();
        const struct {
            FontFace face;
            float size;
            const char* name;
        } rows[] = {
            {FontFace::Regular, 7.f, "Regular 7"},
            {FontFace::Regular, 9.f, "Regular 9"},
            {FontFace::Regular, 11.f, "Regular 11"},
            {FontFace::Regular, 13.f, "Regular 13"},
            {FontFace::Regular, 16.f, "Regular 16"},
            {FontFace::Bold, 13.f, "Bold 13"},
            {FontFace::Bold, 22.f, "Bold 22"},
            {FontFace::Oblique, 13.f, "Oblique 13"},
            {FontFace::BoldOblique, 13.f, "Bold oblique 13"},
            {FontFace::Mono, 11.f, "Mono 11"},
            {FontFace::Regular, 34.f, "Regular 34"},
        };
        float y = 12.f;
        std::string storage;
        for (const auto& row : rows) {
            const FontChoice choice = editor_font(*io.Fonts, row.face, row.size);
            char text[160];
            // The title sizes hold Latin-1 only.
            std::snprintf(text, sizeof text, "%s: VAReK Drum Synth 0123456789 Ö é ß %s±12 st → …", row.name,
                          row.size > 16.f ? "" : "Σ ω π ");
            draw.AddText(choice.font, choice.size, ImVec2(12.f, y), IM_COL32(230, 232, 238, 255),
                         drawn_text(text, storage).data());
            y += choice.size * 1.35f;
        }
        const char* symbol_rows[] = {
            "▶ ■ ⏹ ◀ ● LIVE ✏ ✓ ✂ ❌ ⚠ ⚡ ⟳ ⟺ ♩ ⬆ ⬇ ✖ − × ≤ ≥ ° ² "
            "³ "
            "·",
            "Ramp Up 📈  Ramp Down 📉  Sine 〰  Triangle 🔺  Square ⏹  📂 Open  💾 Save",
            "📥 📏 🔁 🥐 📌 🌙 🗑 🔃 📋 📄 🎵",
        };
        y += 8.f;
        for (const FontFace face : {FontFace::Regular, FontFace::Bold}) {
            const FontChoice choice = editor_font(*io.Fonts, face, 16.f);
            for (const char* text : symbol_rows) {
                draw.AddText(choice.font, choice.size, ImVec2(12.f, y), IM_COL32(230, 232, 238, 255),
                             drawn_text(text, storage).data());
                y += choice.size * 1.5f;
            }
        }
        ImGui::End();
    }

private:
    EditorWindowState window_;
};

}  // namespace

GALLERY_SCENE(shell_placeholder) {
    test::PlaceholderEditor editor;
    editor.state.field = "Kick 1 → Snare ±12 st";
    auto window = stage.open(editor);
    stage.picture("shell-placeholder");
    stage.click(L::BUTTON_X + L::BUTTON_W / 2, L::BUTTON_Y + L::BUTTON_H / 2);
    stage.picture("shell-placeholder-toggled");
    stage.shell().set_zoom(2.f);
    stage.picture("shell-placeholder-zoom-2");
}

GALLERY_SCENE(shell_fonts) {
    FontSpecimen specimen;
    auto window = stage.open(specimen);
    stage.picture("shell-fonts");
    window = stage.open(specimen, 2.0);
    stage.picture("shell-fonts-scale-2");
}

}  // namespace varek::gallery
