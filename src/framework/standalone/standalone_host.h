#pragma once
// The plug-in as a program of its own: one instance (the plug-in object, its
// parameter tables and its editor, built in that order), activated at the
// back-end's rate with its largest block, and an audio thread ("varek-audio")
// that runs the back-end with the instance's process until the host stops
// it. A block larger than the activation's largest (a JACK server that grew
// its buffers) is processed in pieces. Every block's transport lets the
// plug-in's own clock run freely: the plug-in's Play is the program's only one.
//
// Threads: create, start_audio, stop_audio, tick and destruction on the main
// thread; process_block on the back-end's audio thread.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <thread>

#include "framework/plugin_definition.h"
#include "framework/plugin_instance.h"
#include "framework/standalone/audio_backend.h"
#include "util/result.h"

namespace varek {

class StandaloneHost final : public BlockProcessor {
public:
    // Builds and activates the instance with layout `layout_index` at the
    // back-end's rate and block size. Fails when the plug-in cannot be built
    // or refuses the activation.
    static Result<std::unique_ptr<StandaloneHost>> create(const PluginDefinition& definition,
                                                          std::size_t layout_index,
                                                          std::unique_ptr<AudioBackend> backend);
    // Stops the audio if it runs; then the instance goes (its editor first).
    ~StandaloneHost() override;
    StandaloneHost(const StandaloneHost&) = delete;
    StandaloneHost& operator=(const StandaloneHost&) = delete;

    // Starts the audio thread, which runs the back-end until stop_audio.
    void start_audio();
    // Raises the stop flag, waits for the audio thread and deactivates the instance.
    void stop_audio();
    bool audio_running() const { return audio_thread_.joinable(); }

    // Now and then while the audio runs (the window's timer): writes the
    // lines the audio side queued and frees what it let go of.
    void tick();

    PluginInstance& instance() { return *instance_; }
    AudioBackend& backend() { return *backend_; }

    // Audio thread: one block of the back-end through the instance.
    void process_block(BackendBlock& block) override;

private:
    StandaloneHost(std::unique_ptr<PluginInstance> instance, std::unique_ptr<AudioBackend> backend);
    void process_piece(const BackendBlock& block, std::uint32_t start, std::uint32_t length, bool last);

    std::unique_ptr<PluginInstance> instance_;
    std::unique_ptr<AudioBackend> backend_;
    float sample_rate_;
    std::uint32_t max_block_;
    std::atomic<bool> stop_{false};
    std::thread audio_thread_;

    // Audio-thread scratch for a block's pieces.
    std::array<float*, PluginInstance::MAX_CHANNELS_PER_PORT*(MAX_AUX_PORTS + 2)> piece_channels_{};
    std::array<ChannelPointers, MAX_AUX_PORTS> piece_aux_{};
};

}  // namespace varek
