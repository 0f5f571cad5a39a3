// The instrument's process, activation and MIDI learn, driven through the
// framework's instance as the wrappers drive it, with the engine in view.

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "dsp/line_arena.h"
#include "dsp/noise_type.h"
#include "framework/plugin_instance.h"
#include "io/audio_decoding.h"
#include "plugin/drum_plugin_body.h"
#include "plugin/engine_notes.h"
#include "plugin/engine_transport.h"
#include "plugin/varek_definition.h"
#include "support/allocation_count.h"
#include "support/float_wav_file.h"
#include "support/temp_dir.h"
#include "support/thread_page_faults.h"

namespace varek {
namespace {

struct Rig {
    std::unique_ptr<PluginInstance> instance;
    std::vector<float> storage = std::vector<float>(18 * 4096, 0.f);
    std::array<float*, 18> channels{};
    std::array<ChannelPointers, 8> aux;

    // `activated`: as a host does before it processes (at the rate of a new
    // engine).
    explicit Rig(bool activated = true) {
        auto made = PluginInstance::create(varek_plugin_definition());
        EXPECT_TRUE(made) << made.error();
        instance = std::move(*made);
        if (activated) {
            EXPECT_TRUE(instance->activate({44100.f, 1, 4096, ProcessMode::Realtime}));
        }
        for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = storage.data() + i * 4096;
        for (std::size_t k = 0; k < 8; ++k) aux[k] = ChannelPointers(channels.data() + 2 + 2 * k, 2);
    }
    PluginParams& params() { return *plugin().params; }
    DrumPlugin& plugin() {
        return instance->with_plugin(
            [](Plugin& p) -> DrumPlugin& { return static_cast<DrumPluginBody&>(p).drum_plugin(); });
    }
    SynthEngine& engine() { return *plugin().engine; }
    void run(std::uint32_t frames, Transport transport = {}) {
        instance->process({frames, {}, ChannelPointers(channels.data(), 2), aux}, transport);
    }
    const float* out(std::size_t channel) const { return channels[channel]; }
};

TEST(EngineTransport, FollowsTheHostOnlyWithHostSync) {
    auto params = build_params_default();
    struct Case {
        const char* what;
        bool host_sync, seq_run;
        Transport host;
        TransportInput expected;
    };
    const Case cases[] = {
        {"sync off, host playing, run off", false, false, {true, 140.0, 3.0}, {false, 120.f, false, 0.0}},
        {"sync off, host playing, run on", false, true, {true, 140.0, 3.0}, {true, 120.f, false, 0.0}},
        {"sync off, host stopped, run on", false, true, {false, 140.0, 3.0}, {false, 120.f, false, 0.0}},
        // The standalone program: its Play is the run switch alone.
        {"sync off, own clock free, run on",
         false,
         true,
         {false, 140.0, 3.0, true},
         {true, 120.f, false, 0.0}},
        {"sync off, own clock free, run off",
         false,
         false,
         {true, 140.0, 3.0, true},
         {false, 120.f, false, 0.0}},
        {"sync on, own clock free", true, true, {false, 140.0, 3.0, true}, {false, 140.f, true, 3.0}},
        {"sync on: the host's tempo and position", true, false, {true, 140.0, 3.0}, {true, 140.f, true, 3.0}},
        {"sync on without a host tempo", true, false, {true, std::nullopt, 3.0}, {true, 120.f, true, 3.0}},
        {"sync on without a position", true, true, {false, 90.0, std::nullopt}, {false, 90.f, false, 0.0}},
        {"sync on, no transport at all", true, true, {}, {false, 120.f, false, 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        params->host_sync.set_plain_value(c.host_sync);
        params->seq_run.set_plain_value(c.seq_run);
        const TransportInput t = engine_transport(*params, c.host);
        EXPECT_EQ(t.playing, c.expected.playing);
        EXPECT_EQ(t.tempo, c.expected.tempo);
        EXPECT_EQ(t.position_valid, c.expected.position_valid);
        if (c.expected.position_valid) {
            EXPECT_EQ(t.beats, c.expected.beats);
        }
    }
}

TEST(DrumPluginProcess, WritesTheGlobalsAndTheMorphOfVoicesWithoutAStepMorph) {
    Rig rig;
    auto& p = rig.params();
    p.groove_amount.set_value(50.f);
    p.groove_template.set_index(6);
    p.swing.set_value(33.f);
    p.gain.set_value(0.4f);
    p.comp_enable.set_plain_value(1.f);
    p.comp_thresh.set_value(-12.f);
    p.limit_ceil.set_value(-3.f);
    p.midi_gate_mode.set_plain_value(1.f);
    p.morph.set_value(0.6f);
    // Channel 3's last hit carried a morph of its own.
    rig.engine().trigger_channel(2, ChannelHit{.morph = 0.1f});
    rig.run(64);

    const SynthEngine& e = rig.engine();
    EXPECT_FLOAT_EQ(e.groove_amount, 0.5f);
    EXPECT_EQ(e.groove_template, GrooveTemplate(6));
    EXPECT_FLOAT_EQ(e.swing, 33.f);
    EXPECT_FLOAT_EQ(e.master_gain, 0.4f);
    EXPECT_TRUE(e.comp_enabled);
    EXPECT_FLOAT_EQ(e.comp_threshold, -12.f);
    EXPECT_FLOAT_EQ(e.limit_ceiling, -3.f);
    EXPECT_TRUE(e.midi_gate_mode);
    for (std::size_t ch = 0; ch < 8; ++ch) {
        EXPECT_FLOAT_EQ(e.voices[ch].morph, ch == 2 ? 0.1f : 0.6f) << ch;
    }
}

TEST(DrumPluginProcess, NotesPlayChannelsEvenWhileTheSequencerIsStopped) {
    Rig rig;
    // Host sync off, host playing, sequencer run off: the engine is stopped.
    rig.instance->block_input_events().push_back(note_on_event(0, 0, 36, 1.f));
    rig.run(512, Transport{true, 120.0, 0.0});
    double ch1 = 0.0, ch2 = 0.0;
    for (int i = 0; i < 512; ++i) {
        ch1 += std::abs(rig.out(2)[i]);
        ch2 += std::abs(rig.out(4)[i]);
    }
    EXPECT_GT(ch1, 0.0);
    EXPECT_EQ(ch2, 0.0);
    EXPECT_FALSE(rig.engine().clock_running);

    // Note 48 arms channel 1 for MIDI gate mode, its note-off disarms it;
    // notes outside both ranges change nothing.
    rig.instance->block_input_events().push_back(note_on_event(0, 0, 49, 1.f));
    rig.instance->block_input_events().push_back(note_on_event(1, 0, 44, 1.f));
    rig.run(64);
    EXPECT_EQ(rig.engine().arm_flags, (std::array<bool, 8>{false, true}));
    rig.instance->block_input_events().push_back(note_off_event(0, 0, 36, 0.f));
    rig.run(64);
    EXPECT_TRUE(rig.engine().arm_flags[1]);
    rig.instance->block_input_events().push_back(note_off_event(0, 0, 49, 0.f));
    rig.run(64);
    EXPECT_FALSE(rig.engine().arm_flags[1]);
}

TEST(DrumPluginProcess, NoKitSoundsWithoutATrigger) {
    // The default patterns switch no step on: with the transport stopped and
    // then running through host sync, no random kit may make a sound of its
    // own. Every output sample stays exactly zero and no note goes out.
    constexpr std::uint32_t FRAMES = 512;
    std::vector<float> storage(18 * FRAMES);
    std::array<float*, 18> channels{};
    for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = storage.data() + i * FRAMES;
    std::array<ChannelPointers, 8> aux;
    for (std::size_t k = 0; k < 8; ++k) aux[k] = ChannelPointers(channels.data() + 2 + 2 * k, 2);
    const ProcessBuffers buffers{FRAMES, {}, ChannelPointers(channels.data(), 2), aux};

    for (std::uint64_t seed = 0; seed < 32; ++seed) {
        SCOPED_TRACE(seed);
        PatchRng rng(seed);
        DrumPlugin plugin(rng);
        plugin.initialize(AudioLayout{}, BufferConfig{48000.f, std::nullopt, FRAMES});
        NoteEventList out(64);
        double beats = 0.0;
        float peak = 0.f;
        for (int block = 0; block < 32; ++block) {
            const bool running = block >= 16;
            plugin.params->host_sync.set_plain_value(running ? 1.f : 0.f);
            ProcessContext context{Transport{running, 120.0, beats}, {}, &out};
            ASSERT_EQ(plugin.process(buffers, context), ProcessStatus::Normal);
            if (running) beats += FRAMES / 48000.0 * 2.0;
            for (float x : storage) peak = std::max(peak, std::abs(x));
        }
        EXPECT_EQ(peak, 0.f);
        EXPECT_TRUE(out.empty());
        EXPECT_TRUE(plugin.engine->clock_running);
    }
}

TEST(DrumPluginProcess, SendsTheEnginesNotesOnChannelTenNoteOnsFirst) {
    Rig rig;
    SynthEngine& e = rig.engine();
    e.midi_note_on.push_back({10, 36, 0.75f});
    e.midi_note_off.push_back({5, 37});
    NoteEventList out(16);
    send_engine_notes(e, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0].kind, NoteEventKind::NoteOn);
    EXPECT_EQ(out[0].timing, 10u);
    EXPECT_EQ(out[0].note, 36);
    EXPECT_EQ(out[0].channel, 9);
    EXPECT_FLOAT_EQ(out[0].velocity, 0.75f);
    EXPECT_EQ(out[1].kind, NoteEventKind::NoteOff);
    EXPECT_EQ(out[1].timing, 5u);
    EXPECT_EQ(out[1].note, 37);
    EXPECT_EQ(out[1].channel, 9);
    EXPECT_TRUE(e.midi_note_on.empty());
    EXPECT_TRUE(e.midi_note_off.empty());
}

TEST(DrumPluginProcess, ABusyPatternSetDefersTheHandOver) {
    Rig rig;
    auto& p = rig.params();
    ASSERT_TRUE(p.patterns_dirty->load());
    std::promise<void> holding, release;
    auto released = release.get_future().share();
    std::thread editor([&] {
        auto lock = p.patterns->lock();
        (*lock).patterns[0].channels[0].steps[0].trigger = true;
        holding.set_value();
        released.wait();
    });
    holding.get_future().wait();
    rig.run(64);
    rig.run(64);
    EXPECT_TRUE(p.patterns_dirty->load());
    release.set_value();
    editor.join();
    rig.run(64);
    EXPECT_FALSE(p.patterns_dirty->load());
    EXPECT_TRUE(rig.engine().patterns[0].channels[0].steps[0].trigger);
}

TEST(DrumPluginProcess, TheEditorsStateIsRestoredByABlockThatNeitherAllocatesNorFrees) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
    rig.instance->start_processing();
    rig.run(64);
    auto& p = rig.params();
    const std::string path = "/nowhere/a sample path longer than any short-string buffer.wav";
    Song song;
    song.patterns = {4, 1, 7};
    song.set_channel_automation(32, 2, true, std::nullopt, std::uint8_t(LaneParam::Pan), 0.25f);
    auto set_fields = [&](float gain, bool step, std::optional<std::string> sample, const Song& arranged,
                          const PatternChain& chain) {
        p.gain.set_value(gain);
        (*p.patterns->lock()).patterns[2].channels[5].steps[7].trigger = step;
        *rig.plugin().song_store->lock() = arranged;
        *rig.plugin().pattern_chain->lock() = chain;
        std::lock_guard lock(p.sample_paths->mutex);
        p.sample_paths->paths[3] = std::move(sample);
    };
    set_fields(0.3f, true, path, song, {5, 6});
    const std::string state = rig.instance->save_state();
    set_fields(0.8f, false, std::nullopt, Song{}, {});
    rig.run(64);  // the changed patterns go to the engine now, not in the counted block

    ASSERT_TRUE(rig.instance->load_state_from_editor(state));
    EXPECT_EQ(p.gain.value(), 0.8f);  // handed over, not yet restored

    // While the editor holds the pattern set, a block restores nothing.
    {
        std::promise<void> holding, release;
        std::thread editor([&, released = release.get_future()] {
            auto lock = p.patterns->lock();
            holding.set_value();
            released.wait();
        });
        holding.get_future().wait();
        rig.run(64);
        release.set_value();
        editor.join();
    }
    EXPECT_EQ(p.gain.value(), 0.8f);
    EXPECT_FALSE(rig.instance->needs_main_thread());

    std::size_t allocations = 1, releases = 1;
    std::thread audio([&] {
        test::AllocationCount count;
        rig.run(64);
        allocations = count.count();
        releases = count.releases();
    });
    audio.join();
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(releases, 0u);
    EXPECT_EQ(p.gain.value(), 0.3f);
    EXPECT_TRUE((*p.patterns->lock()).patterns[2].channels[5].steps[7].trigger);
    {
        std::lock_guard lock(p.sample_paths->mutex);
        EXPECT_EQ(p.sample_paths->paths[3], path);
    }
    EXPECT_EQ(*rig.plugin().song_store->lock(), song);
    EXPECT_EQ(*rig.plugin().pattern_chain->lock(), (PatternChain{5, 6}));
    // Frees what the block swapped out and hands the song to the engine.
    EXPECT_TRUE(rig.instance->collect_restored_states());
    rig.run(64);
    EXPECT_TRUE(rig.engine().patterns[2].channels[5].steps[7].trigger);
    const SongSnapshot& heard = rig.engine().song_input.read();
    EXPECT_EQ(heard.song, song);
    EXPECT_EQ(heard.pattern_chain, (PatternChain{5, 6}));
}

// One absurd value in a float sample file (1e30 at frame 100 of a quiet
// sine) once drove the whole instrument's output to infinity for good.
TEST(DrumPluginProcess, AFloatSampleWithOneHugeValuePlaysFiniteThroughTheKit) {
    test::TempDir dir;
    std::vector<float> sine(4800);
    for (std::size_t i = 0; i < sine.size(); ++i) sine[i] = 0.25f * std::sin(0.05f * float(i));
    sine[100] = 1e30f;
    auto audio = load_audio_mono(test::write_float_wav(dir / "huge.wav", sine));
    ASSERT_TRUE(audio) << audio.error();
    Rig rig;
    auto& p = rig.params();
    for (std::size_t c = 0; c < p.channels.size(); ++c) {
        for (VoiceLayerParams* layer : {&p.channels[c].layer_a, &p.channels[c].layer_b}) {
            layer->noise.type.set_value(NoiseType::Sample);
            layer->noise2.type.set_value(NoiseType::Sample);
        }
        for (std::uint64_t slot = 0; slot < 2; ++slot) {
            rig.plugin().command_sender->enqueue(AudioCommand{
                .sample = std::make_shared<const SampleData>(audio->samples),
                .channel = c,
                .slot = slot,
                .sample_rate = audio->sample_rate,
            });
        }
    }
    ASSERT_TRUE(rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
    rig.instance->start_processing();
    std::size_t bad_blocks = 0;
    for (int block = 0; block < 400; ++block) {
        if (block % 20 == 0) {
            for (std::uint8_t n = 0; n < ENGINE_CHANNELS; ++n)
                rig.instance->block_input_events().push_back(
                    note_on_event(0, 9, FIRST_TRIGGER_NOTE + n, 1.f));
        }
        rig.run(512);
        for (std::size_t i = 0; i < 512; ++i) {
            if (!std::isfinite(rig.out(0)[i]) || !std::isfinite(rig.out(1)[i])) {
                ++bad_blocks;
                break;
            }
        }
    }
    EXPECT_EQ(bad_blocks, 0u);
}

TEST(DrumPluginProcess, ALearnedControllerOverridesItsParameter) {
    Rig rig;
    auto& learn = rig.plugin().midi_cc_learn;
    rig.params().gain.set_value(0.5f);
    learn.learn_target->store(2);  // "Master Gain", from the editor's learn window
    rig.instance->block_input_events().push_back(control_change_event(0, 0, 7, 1.f));
    rig.run(64);
    EXPECT_EQ((*learn.cc_map->lock())[7], 2);
    EXPECT_TRUE(learn.learned->load());
    EXPECT_FLOAT_EQ(rig.engine().master_gain, 1.f);
    rig.run(64);
    EXPECT_FLOAT_EQ(rig.engine().master_gain, 1.f);  // still, whatever `gain` says
    EXPECT_FLOAT_EQ(rig.params().gain.value(), 0.5f);

    // Cleared by the editor: the parameter rules again.
    (*learn.cc_values)[1].store(NO_CC_VALUE);
    rig.run(64);
    EXPECT_FLOAT_EQ(rig.engine().master_gain, 0.5f);
}

TEST(DrumPluginActivation, TheHostRateReachesTheEngineVoicesAndDynamics) {
    Rig rig(false);
    const std::string state = rig.instance->save_state();
    ASSERT_TRUE(rig.instance->load_state(state));  // before activation: nothing initialised
    EXPECT_EQ(rig.engine().sample_rate, 44100.f);

    ASSERT_TRUE(rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
    auto check = [&](float rate) {
        const SynthEngine& e = rig.engine();
        EXPECT_EQ(e.sample_rate, rate);
        for (const Voice& voice : e.voices) {
            EXPECT_EQ(voice.sample_rate(), rate);
            // A host's automation may take a channel anywhere: every line is held.
            EXPECT_EQ(voice.memory(), ALL_VOICE_MEMORY);
        }
        EXPECT_EQ(e.compressor.sample_rate(), rate);
        EXPECT_EQ(e.limiter.sample_rate(), rate);
    };
    check(48000.f);
    rig.instance->start_processing();
    rig.run(256, Transport{true, 120.0, 0.0});
    rig.instance->stop_processing();
    rig.instance->deactivate();
    ASSERT_TRUE(rig.instance->activate({96000.f, 1, 512, ProcessMode::Offline}));
    check(96000.f);
    // A restore after activation runs the initialisation again at the recorded rate.
    ASSERT_TRUE(rig.instance->load_state(state));
    check(96000.f);
}

// The population fails with ENOMEM until the scope ends.
struct PopulationFails {
    PopulationFails() { fail_line_population_for_testing(ENOMEM); }
    ~PopulationFails() { fail_line_population_for_testing(0); }
};

// Refused at the rate the instance was built for (only the backing is
// new), at a rate its lines must grow for, and on the way from 48 to
// 192 kHz (the lines of 48 kHz were backed, those of 192 kHz are not):
// each time activate() says no, one line says why, and a block the host
// processes anyway is silence that touches no memory of the lines; the
// next activation succeeds and the struck channels sound.
TEST(DrumPluginActivation, AnActivationWhoseMemoryCannotBeBackedIsRefusedAndPlaysNothing) {
    struct Case {
        const char* what;
        std::optional<float> active_before;
        float rate;
    };
    const Case cases[] = {
        {"first activation at the built rate", std::nullopt, 44100.f},
        {"first activation at 48 kHz", std::nullopt, 48000.f},
        {"from 48 to 192 kHz", 48000.f, 192000.f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig rig(false);
        std::vector<std::string> logged;
        rig.instance->log_route().connect(
            [&](LogLevel, std::string_view line) { logged.emplace_back(line); });
        const auto activate = [&](float rate) {
            return rig.instance->activate({rate, 1, 512, ProcessMode::Realtime});
        };
        // The peak of a block in which channels 1 to 8 are struck, and the
        // page faults it took.
        const auto strike = [&] {
            for (std::uint8_t note = 36; note <= 43; ++note)
                rig.instance->block_input_events().push_back(note_on_event(0, 0, note, 1.f));
            for (float* channel : rig.channels) std::fill_n(channel, 512, 1.f);
            const std::size_t faults = test::thread_page_faults();
            rig.run(512);
            const std::size_t taken = test::thread_page_faults() - faults;
            float peak = 0.f;
            for (const float* channel : rig.channels)
                for (std::size_t i = 0; i < 512; ++i) peak = std::max(peak, std::fabs(channel[i]));
            return std::pair{peak, taken};
        };
        if (c.active_before) {
            ASSERT_TRUE(activate(*c.active_before));
            rig.instance->deactivate();
        }
        {
            PopulationFails fails;
            EXPECT_FALSE(activate(c.rate));
        }
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_NE(logged[0].find("refused"), std::string::npos) << logged[0];
        EXPECT_FALSE(rig.instance->active());
        strike();  // the silent path's code runs once
        const auto [peak, faults] = strike();
        EXPECT_EQ(peak, 0.f);
        if (test::PAGE_FAULTS_COUNTED) {
            EXPECT_EQ(faults, 0u);
        }

        ASSERT_TRUE(activate(c.rate));
        EXPECT_GT(strike().first, 1e-4f);
    }
}

// A refused activation leaves no trace: after the kernel refused the memory
// for 192 kHz, the host's activation at the rate before plays the hits still
// ringing bit for bit as a plain re-activation at that rate does, and the
// engine, its master detectors and voices kept their rate throughout.
TEST(DrumPluginActivation, ARefusedActivationLeavesTheInstanceAsItWasBefore) {
    Rig refused(false), plain(false);
    ASSERT_TRUE(plain.instance->load_state(refused.instance->save_state()));
    std::vector<float> heard[2];
    for (Rig* rig : {&refused, &plain}) {
        ASSERT_TRUE(rig->instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
        rig->instance->start_processing();
        for (std::uint8_t note = 36; note <= 43; ++note)
            rig->instance->block_input_events().push_back(note_on_event(0, 0, note, 1.f));
        for (int block = 0; block < 4; ++block) rig->run(512);
        rig->instance->stop_processing();
        rig->instance->deactivate();
    }
    {
        PopulationFails fails;
        EXPECT_FALSE(refused.instance->activate({192000.f, 1, 512, ProcessMode::Realtime}));
    }
    const SynthEngine& engine = refused.engine();
    EXPECT_EQ(engine.sample_rate, 48000.f);
    EXPECT_EQ(engine.compressor.sample_rate(), 48000.f);
    EXPECT_EQ(engine.limiter.sample_rate(), 48000.f);
    for (const Voice& voice : engine.voices) EXPECT_EQ(voice.sample_rate(), 48000.f);

    for (std::size_t r = 0; r < 2; ++r) {
        Rig& rig = r == 0 ? refused : plain;
        ASSERT_TRUE(rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
        rig.instance->start_processing();
        for (int block = 0; block < 8; ++block) {
            rig.run(512);
            for (std::size_t channel = 0; channel < 2; ++channel)
                heard[r].insert(heard[r].end(), rig.out(channel), rig.out(channel) + 512);
        }
    }
    ASSERT_GT(*std::max_element(heard[1].begin(), heard[1].end()), 1e-3f) << "nothing rings on";
    ASSERT_EQ(heard[0].size(), heard[1].size());
    for (std::size_t i = 0; i < heard[0].size(); ++i)
        ASSERT_EQ(std::bit_cast<std::uint32_t>(heard[0][i]), std::bit_cast<std::uint32_t>(heard[1][i]))
            << "sample " << i;
}

}  // namespace
}  // namespace varek
