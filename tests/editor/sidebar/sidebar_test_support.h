#pragma once
// Helpers of the sidebar tests: parameters by patch key, the project text of
// an editor, and a sample decoder that reads no file.

#include <filesystem>
#include <string>
#include <string_view>

#include "editor/editor_state.h"
#include "editor/sample_slot_load.h"
#include "patch/patch_keys.h"
#include "project/project.h"

namespace varek::test {

// The parameter of `key` in layer A (or B) of `channel`.
inline Param& layer_param(EditorState& state, std::size_t channel, std::string_view key,
                          bool layer_b = false) {
    ChannelParams& params = state.params->channels[channel];
    return find_patch_key(key)->param(params, layer_b ? params.layer_b : params.layer_a);
}

inline std::string project_text(EditorState& state) {
    return *serialize_project(state.project_handles());
}

// Decodes "<n>.wav" to n + 1 frames rising to (n + 1) / 100; any other path
// fails as a missing file would.
inline SampleFileDecoder fake_decoder() {
    return [](const std::filesystem::path& path) -> Result<MonoAudio> {
        const std::string stem = path.stem().string();
        if (path.extension() != ".wav" || stem.empty() ||
            stem.find_first_not_of("0123456789") != std::string::npos) {
            return Result<MonoAudio>::failure("No such file or directory");
        }
        const std::size_t n = std::stoul(stem);
        MonoAudio audio;
        for (std::size_t i = 0; i <= n; ++i) audio.samples.push_back(float(i + 1) / 100.f);
        audio.sample_rate = 22050.f + float(n);
        return audio;
    };
}

}  // namespace varek::test
