// Pictures of the sound generator window: the Sound FX tab without a key,
// with a prompt and a generated sample, with a failure and while a job runs,
// and the Settings tab with its status texts, a key the credential store
// could not keep among them.

#include <memory>

#include "editor/build_editor.h"
#include "editor/sound_generator/sound_generator_rules.h"
#include "editor/varek_editor.h"
#include "gallery.h"
#include "plugin/drum_plugin.h"
#include "randomizer/patch_rng.h"
#include "support/editor/editor_harness.h"

namespace varek::gallery {
namespace {

// Fields are built in declaration order, so kit_rng exists before plugin is built from it, and
// plugin exists before build_editor receives it; reordering them would hand over objects not yet
// constructed.
struct GeneratorInstrument {
    PatchRng kit_rng{1};
    DrumPlugin plugin{kit_rng};
    std::unique_ptr<PluginEditor> editor = build_editor(plugin, test::test_editor_services());

    // Runs `change` inside the editor's with_state, so each scene edits only the sound_generator
    // part of the live EditorState that the window draws from.
    void set(const std::function<void(SoundGeneratorState&)>& change) {
        static_cast<VarekEditor&>(*editor).with_state(
            [&](EditorState& state) { change(state.sound_generator); });
    }
};

void show(Stage& stage, GeneratorInstrument& instrument, const char* picture,
          const std::function<void(SoundGeneratorState&)>& change) {
    // Changes pile up from one picture to the next, because each scene edits the state the
    // previous one left behind.
    instrument.set(change);
    // Three frames let the window redraw from the new state before the picture is taken.
    stage.frames(3);
    stage.picture(picture);
}

}  // namespace

GALLERY_SCENE(sound_generator) {
    GeneratorInstrument instrument;
    // The generator is opened before the window, so the first frame already shows it.
    instrument.set([](SoundGeneratorState& g) { open_sound_generator(g, 2, 1); });
    auto window = stage.open(*instrument.editor);
    // An empty change shows the state exactly as open_sound_generator left it.
    show(stage, instrument, "sound-generator-no-key", [](SoundGeneratorState&) {});
    show(stage, instrument, "sound-generator-done", [](SoundGeneratorState& g) {
        g.settings.api_key = "sk_0123";
        g.prompt = "punchy kick drum with sub rumble";
        g.loop_sound = true;
        g.status = {GenerationStatus::Kind::Done,
                    "/home/user/Documents/VAReK Samples/punchy_kick_drum_with_sub_rumble_1797000000.mp3"};
    });
    show(stage, instrument, "sound-generator-error", [](SoundGeneratorState& g) {
        g.status = {GenerationStatus::Kind::Error, "Rate limited (429). Please try again later"};
    });
    show(stage, instrument, "sound-generator-generating", [](SoundGeneratorState& g) {
        g.status = {GenerationStatus::Kind::Generating, {}};
    });
    show(stage, instrument, "sound-generator-settings", [](SoundGeneratorState& g) {
        // Clearing status keeps the Generating state of the previous picture off the Settings tab.
        g.status = {};
        g.tab = 1;
        g.api_key_input = "sk_0123";
        g.samples_dir_input.clear();
        g.save_status = "Settings saved.";
        g.test_status = "Error: Invalid API key (401 Unauthorized)";
    });
    show(stage, instrument, "sound-generator-testing", [](SoundGeneratorState& g) {
        g.save_status = "Error saving settings: Permission denied (os error 13)";
        g.testing = true;
    });
    show(stage, instrument, "sound-generator-key-not-kept", [](SoundGeneratorState& g) {
        // testing and test_status would otherwise carry over from the two previous pictures.
        g.testing = false;
        g.test_status.reset();
        // The message is assembled the way the editor assembles it: KEY_NOT_KEPT, then the cause,
        // then KEY_FOR_THIS_SESSION.
        g.save_status = std::string(KEY_NOT_KEPT)
                            .append("no D-Bus session bus to reach the credential store")
                            .append(KEY_FOR_THIS_SESSION);
    });
}

}  // namespace varek::gallery
