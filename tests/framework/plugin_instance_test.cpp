/*
 * Tests PluginInstance, which wraps a plugin body built from a PluginDefinition for a host. It
 * splits each process block into pieces at parameter changes and notes, and retimes events into
 * those pieces. When the instance lock is busy it skips the block with silent output. It hands the
 * editor's state restores to the audio thread or the main thread without waiting on the body,
 * collects the body's garbage without taking the lock, and builds one editor per instance. The
 * fake body records every call in a shared FakeCalls, so the tests can check what it saw.
 */
#include "framework/plugin_instance.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <future>
#include <thread>
#include <vector>

#include "fake_plugin.h"

#if defined(__x86_64__)
#include <xmmintrin.h>
#endif

namespace varek {
namespace {

using test::FakeCalls;
using test::FakeParams;

// An instance of the fake body with stereo main and two stereo aux outputs.
struct Rig {
    // Shared with the fake body, which records its calls here; the tests read them after each run.
    std::shared_ptr<FakeCalls> calls = std::make_shared<FakeCalls>();
    PluginDefinition definition = test::fake_definition(calls);
    std::unique_ptr<PluginInstance> instance;
    std::vector<std::vector<float>> storage =
        std::vector<std::vector<float>>(6, std::vector<float>(4096, -1.f));
    std::array<float*, 6> channels{};
    // Channels 0-1 are the main output, and 2-3 and 4-5 are the two aux buses; each is a view into
    // channels.
    std::array<ChannelPointers, 2> aux;

    Rig() {
        auto made = PluginInstance::create(definition);
        EXPECT_TRUE(made) << made.error();
        instance = std::move(*made);
        for (std::size_t i = 0; i < channels.size(); ++i) channels[i] = storage[i].data();
        aux = {ChannelPointers(channels.data() + 2, 2), ChannelPointers(channels.data() + 4, 2)};
    }
    // Reaches the fake's own parameter fields, such as gain and notes, by casting the instance's
    // parameter object to FakeParams.
    FakeParams& params() { return static_cast<FakeParams&>(instance->params_object()); }
    const HostParamRecord* record(std::string_view id) { return instance->params().find(id); }
    ProcessStatus run(std::uint32_t frames, Transport transport = {}) {
        return instance->process({frames, {}, ChannelPointers(channels.data(), 2), aux}, transport);
    }
};

TEST(PluginInstance, AParameterChangeOrANoteInsideABlockTakesEffectAtItsSample) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({48000.f, 32, 512, ProcessMode::Realtime}));
    auto* gain = rig.record("gain");
    rig.instance->block_param_changes().push_back({100, gain, 0.25f});
    rig.instance->block_input_events().push_back(note_on_event(10, 0, 36, 1.f));
    rig.instance->block_input_events().push_back(control_change_event(30, 0, 7, 0.5f));
    rig.instance->block_input_events().push_back(note_on_event(150, 0, 37, 1.f));
    // Sent in the first piece at 5 and in the third at 7 (sample 107 of the block).
    rig.calls->to_send = {{0, note_on_event(5, 9, 36, 1.f)}, {2, note_off_event(7, 9, 36, 0.f)}};

    const Transport transport{true, 120.0, 8.0};
    rig.run(256, transport);

    // Pieces begin at the change and at each note; a controller divides nothing.
    const auto& pieces = rig.calls->pieces;
    ASSERT_EQ(pieces.size(), 4u);
    // Cuts fall at 10 (a note), 100 (the change) and 150 (a note), which gives pieces of 0-10,
    // 10-100, 100-150 and 150-256: 10, 90, 50 and 106 frames.
    const std::uint32_t frames[] = {10, 90, 50, 106};
    // Gain holds 0.5 until the change at 100 and is 0.25 after it; the note at 150 cuts a piece
    // without changing the gain.
    const float gains[] = {0.5f, 0.5f, 0.25f, 0.25f};
    const std::uint32_t starts[] = {0, 10, 100, 150};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(pieces[i].frames, frames[i]) << i;
        EXPECT_EQ(pieces[i].gain, gains[i]) << i;
        // At 120 BPM the position advances 2 beats per second, so the piece at 100 starts at 8 +
        // 100 / 48000·2 ≈ 8.00417 beats.
        EXPECT_DOUBLE_EQ(*pieces[i].transport.pos_beats, 8.0 + starts[i] / 48000.0 * 2.0) << i;
    }
    // Every output sample shows the value that held there.
    for (int ch = 0; ch < 6; ++ch) {
        EXPECT_EQ(rig.storage[ch][99], 0.5f);
        EXPECT_EQ(rig.storage[ch][100], 0.25f);
        EXPECT_EQ(rig.storage[ch][255], 0.25f);
        // Sample 256 lies past the 256-frame block and keeps its -1 fill.
        EXPECT_EQ(rig.storage[ch][256], -1.f);
    }
    // Events refer to their piece: each note on its first sample.
    EXPECT_TRUE(pieces[0].events.empty());
    ASSERT_EQ(pieces[1].events.size(), 2u);
    EXPECT_EQ(pieces[1].events[0].timing, 0u);
    EXPECT_EQ(pieces[1].events[0].note, 36);
    EXPECT_EQ(pieces[1].events[1].kind, NoteEventKind::ControlChange);
    // The controller at block sample 30 falls in the piece that starts at 10, so it is timed 20.
    EXPECT_EQ(pieces[1].events[1].timing, 20u);
    EXPECT_TRUE(pieces[2].events.empty());
    ASSERT_EQ(pieces[3].events.size(), 1u);
    EXPECT_EQ(pieces[3].events[0].timing, 0u);
    EXPECT_EQ(pieces[3].events[0].note, 37);
    // Sent notes are timed in the host block, in the order sent.
    const auto& sent = rig.instance->block_output_events();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].kind, NoteEventKind::NoteOn);
    EXPECT_EQ(sent[0].timing, 5u);
    EXPECT_EQ(sent[1].kind, NoteEventKind::NoteOff);
    EXPECT_EQ(sent[1].timing, 107u);
    // The input lists are emptied for the next block.
    EXPECT_TRUE(rig.instance->block_param_changes().empty());
    EXPECT_TRUE(rig.instance->block_input_events().empty());
}

#if defined(__x86_64__)
TEST(PluginInstance, ProcessFlushesDenormalsOnlyWhileTheBodyRuns) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime}));
    // before is put back at the end so that later tests see the caller's original MXCSR.
    const std::uint32_t before = _mm_getcsr();
    // 0x8040 covers the flush-to-zero and denormals-are-zero bits, and the caller starts with both
    // cleared.
    const std::uint32_t callers = before & ~0x8040u;
    _mm_setcsr(callers);
    rig.run(64);
    // The fake recorded MXCSR inside process, and both bits must have been set there.
    EXPECT_EQ(rig.calls->mxcsr_in_process & 0x8040u, 0x8040u);
    // After process the caller's mode is back. The low six exception flag bits are ignored, since
    // arithmetic in the block may have raised them.
    EXPECT_EQ(_mm_getcsr() & ~0x3Fu, callers & ~0x3Fu);
    _mm_setcsr(before);
}
#endif

// Another thread (a host activating, say) holds the instance lock until
// release() or the end of the scope.
class HeldLock {
public:
    // Blocks until the other thread is inside with_plugin, so the lock is held by the time
    // construction returns.
    explicit HeldLock(PluginInstance& instance) {
        // A shared_future can be copied into the thread's lambda; released.wait() keeps the lock
        // held until release() sets the promise.
        auto released = release_.get_future().share();
        auto held = holding_.get_future();
        host_ = std::thread([this, &instance, released] {
            instance.with_plugin([&](Plugin&) {
                holding_.set_value();
                released.wait();
            });
        });
        held.wait();
    }
    ~HeldLock() { release(); }
    // A second call returns at once because the joined thread is no longer joinable, so both
    // release() and the destructor can run.
    void release() {
        if (!host_.joinable()) return;
        // The promise is set before join so that the thread can leave with_plugin; joining first
        // would wait forever.
        release_.set_value();
        host_.join();
    }

private:
    // holding_ is set by the thread once it holds the lock, and release_ is what lets it go.
    std::promise<void> holding_;
    std::promise<void> release_;
    std::thread host_;
};

TEST(PluginInstance, ABusyInstanceLockGivesASilentBlockButKeepsTheValues) {
    Rig rig;
    HeldLock held(*rig.instance);
    rig.instance->block_param_changes().push_back({10, rig.record("gain"), 0.75f});
    // process does not wait for the lock; it returns Normal at once with the block skipped.
    EXPECT_EQ(rig.run(32), ProcessStatus::Normal);
    held.release();

    EXPECT_TRUE(rig.calls->pieces.empty());
    EXPECT_EQ(rig.instance->skipped_blocks(), 1u);
    // Output that was -1 has been zeroed from the first to the last sample on both the main and
    // the aux channels.
    EXPECT_EQ(rig.storage[0][0], 0.f);
    EXPECT_EQ(rig.storage[5][31], 0.f);
    // The parameter change of the skipped block was still applied.
    EXPECT_EQ(rig.params().gain.value(), 0.75f);
}

TEST(PluginInstance, ActivationRecordsTheConfigurationAndStateRestoresReinitialise) {
    Rig rig;
    const std::string saved = rig.instance->save_state();

    // Before any activation a restore initialises nothing.
    ASSERT_TRUE(rig.instance->load_state(saved));
    EXPECT_TRUE(rig.calls->initialize.empty());

    // A mode set before activation overrides the Realtime mode in the activation's configuration,
    // as initialize's record shows.
    rig.instance->set_process_mode(ProcessMode::Offline);
    ASSERT_TRUE(rig.instance->activate({96000.f, 1, 2048, ProcessMode::Realtime}));
    ASSERT_EQ(rig.calls->initialize.size(), 1u);
    EXPECT_EQ(rig.calls->initialize[0].sample_rate, 96000.f);
    EXPECT_EQ(rig.calls->initialize[0].max_block_size, 2048u);
    EXPECT_EQ(rig.calls->initialize[0].process_mode, ProcessMode::Offline);
    EXPECT_FALSE(rig.instance->select_layout(1));  // not while active

    rig.instance->deactivate();
    EXPECT_EQ(rig.calls->deactivate, 1);
    EXPECT_TRUE(rig.instance->select_layout(1));
    EXPECT_FALSE(rig.instance->select_layout(2));
    EXPECT_EQ(rig.instance->current_layout_index(), 1u);

    // After an activation a restore re-initialises with the recorded rate, then resets.
    const int resets = rig.calls->reset;
    // The restore re-initialises at 96000, the rate recorded at activation, even though the
    // instance is deactivated now.
    ASSERT_TRUE(rig.instance->load_state(saved));
    ASSERT_EQ(rig.calls->initialize.size(), 2u);
    EXPECT_EQ(rig.calls->initialize[1].sample_rate, 96000.f);
    EXPECT_EQ(rig.calls->reset, resets + 1);

    // A refused state changes nothing and re-initialises nothing.
    rig.params().gain.set_value(0.3f);
    std::string error;
    // The error text is written through the optional pointer.
    EXPECT_FALSE(rig.instance->load_state("not a state", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(rig.params().gain.value(), 0.3f);
    EXPECT_EQ(rig.calls->initialize.size(), 2u);
}

TEST(PluginInstance, AStateFromTheEditorIsRestoredByTheAudioThreadAfterItsBlock) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({44100.f, 1, 512, ProcessMode::Realtime}));
    // start_processing asks for a reset, which the next block performs.
    rig.instance->start_processing();
    rig.run(64);
    ASSERT_EQ(rig.calls->reset, 1);  // the reset asked for by start_processing

    rig.params().gain.set_value(0.9f);
    rig.params().notes = "from the editor";
    const std::string state = rig.instance->save_state();
    rig.params().gain.set_value(0.1f);
    rig.params().notes = "before";

    // While processing runs, the editor's state is handed to the audio thread instead of being
    // applied now.
    ASSERT_TRUE(rig.instance->load_state_from_editor(state));
    EXPECT_EQ(rig.params().gain.value(), 0.1f);  // not yet: handed over
    EXPECT_EQ(rig.calls->initialize.size(), 1u);

    std::thread audio([&] { rig.run(64); });
    audio.join();
    // The block itself ran with the old value; the state came after it.
    EXPECT_EQ(rig.calls->pieces.back().gain, 0.1f);
    EXPECT_EQ(rig.params().gain.value(), 0.9f);
    EXPECT_EQ(rig.params().notes, "from the editor");
    EXPECT_EQ(rig.calls->initialize.size(), 2u);
    // needs_main_thread stays true until collect_restored_states reports the applied restore; that
    // call returns true once and then false.
    EXPECT_TRUE(rig.instance->needs_main_thread());
    EXPECT_TRUE(rig.instance->collect_restored_states());
    EXPECT_FALSE(rig.instance->collect_restored_states());

    // Without processing the editor's restore happens at once.
    rig.instance->stop_processing();
    rig.params().gain.set_value(0.2f);
    ASSERT_TRUE(rig.instance->load_state_from_editor(state));
    EXPECT_EQ(rig.params().gain.value(), 0.9f);
}

TEST(PluginInstance, TheEditorsRestoreNeverWaitsForABlockThatStillHoldsTheBody) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({44100.f, 1, 512, ProcessMode::Realtime}));
    rig.params().gain.set_value(0.9f);
    const std::string state = rig.instance->save_state();
    rig.params().gain.set_value(0.1f);

    // Processing has stopped, but a last block still holds the body.
    std::promise<void> holding, release;
    std::thread audio([&] {
        rig.instance->with_plugin([&](Plugin&) {
            holding.set_value();
            release.get_future().wait();
        });
    });
    holding.get_future().wait();
    // The call runs under async so the test thread can time it out instead of hanging if it
    // blocks.
    auto restore =
        std::async(std::launch::async, [&] { return rig.instance->load_state_from_editor(state); });
    const bool returned = restore.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    // The body is released before the assertion so that the audio thread is always joined.
    release.set_value();
    audio.join();
    ASSERT_TRUE(returned) << "the editor's thread waited for the body";
    EXPECT_TRUE(restore.get());
    EXPECT_EQ(rig.params().gain.value(), 0.1f);  // handed over, not yet restored

    // No block comes: the next main-thread call restores it.
    rig.instance->collect_garbage();
    EXPECT_EQ(rig.params().gain.value(), 0.9f);
    EXPECT_EQ(rig.calls->initialize.size(), 2u);
    EXPECT_TRUE(rig.instance->collect_restored_states());
}

TEST(PluginInstance, StatesHandedOverWhileTheAudioThreadRunsAreNeitherLostNorLeaked) {
    Rig rig;
    ASSERT_TRUE(rig.instance->activate({44100.f, 1, 512, ProcessMode::Realtime}));
    rig.instance->start_processing();
    rig.params().gain.set_value(0.25f);
    const std::string quiet = rig.instance->save_state();
    rig.params().gain.set_value(0.75f);
    const std::string loud = rig.instance->save_state();
    rig.params().gain.set_value(0.5f);
    const std::string last = rig.instance->save_state();
    rig.params().gain.set_value(0.f);

    std::atomic<bool> done{false};
    std::thread audio([&] {
        while (!done.load()) rig.run(32);
    });
    int accepted = 0;
    // Alternating states are handed over 300 times while blocks run, each followed by a
    // collection, so that handovers race the audio thread.
    for (int i = 0; i < 300; ++i) {
        accepted += rig.instance->load_state_from_editor(i % 2 == 0 ? quiet : loud);
        rig.instance->collect_restored_states();
    }
    // The last one handed over is the one that stays.
    accepted += rig.instance->load_state_from_editor(last);
    // Waits up to ten seconds for the last state to be applied and for nothing to be left pending
    // for the main thread.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool settled = false;
    while (!settled && std::chrono::steady_clock::now() < deadline) {
        rig.instance->collect_restored_states();
        settled = rig.params().gain.value() == 0.5f && !rig.instance->needs_main_thread();
        std::this_thread::yield();
    }
    done = true;
    audio.join();
    // Every handover was accepted: the 300 in the loop plus the last one.
    EXPECT_EQ(accepted, 301);
    EXPECT_TRUE(settled);
    EXPECT_EQ(rig.params().gain.value(), 0.5f);
}

TEST(PluginInstance, TheBodysGarbageIsCollectedWithoutTheInstanceLock) {
    Rig rig;
    // A non-zero garbage count in the fake makes the body report that it has garbage.
    rig.calls->garbage = 1;
    EXPECT_TRUE(rig.instance->needs_main_thread());

    // Collecting goes on while activation or a state restore holds the lock.
    HeldLock held(*rig.instance);
    // Collection runs on another thread while HeldLock holds the instance lock; finishing within
    // ten seconds shows that it did not wait for the lock.
    auto collected = std::async(std::launch::async, [&] { rig.instance->collect_garbage(); });
    const bool finished = collected.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    held.release();
    EXPECT_TRUE(finished);
    EXPECT_EQ(rig.calls->collections, 1);
    EXPECT_FALSE(rig.instance->needs_main_thread());

    // The host's main-thread calls collect too, for hosts that never call back.
    const std::string state = rig.instance->save_state();
    struct Case {
        const char* call;
        std::function<void()> run;
    };
    const Case cases[] = {
        {"activate",
         [&] {
             rig.instance->activate({48000.f, 1, 512, ProcessMode::Realtime});
         }},
        {"deactivate", [&] { rig.instance->deactivate(); }},
        {"save_state", [&] { rig.instance->save_state(); }},
        {"load_state", [&] { rig.instance->load_state(state); }},
    };
    // Each case starts with garbage pending and expects the call to leave none.
    for (const auto& c : cases) {
        rig.calls->garbage = 1;
        c.run();
        EXPECT_EQ(rig.calls->garbage, 0) << c.call;
    }
}

TEST(PluginInstance, ConstructionFailuresAreReportedNotThrown) {
    auto calls = std::make_shared<FakeCalls>();
    auto definition = test::fake_definition(calls);
    // The failure message from construct is passed through as create's error.
    definition.construct = []() -> Result<std::unique_ptr<Plugin>> {
        return Result<std::unique_ptr<Plugin>>::failure("no memory for the kit");
    };
    auto made = PluginInstance::create(definition);
    ASSERT_FALSE(made);
    EXPECT_EQ(made.error(), "no memory for the kit");

    // A definition with no layouts is refused too.
    definition.layouts = {};
    EXPECT_FALSE(PluginInstance::create(definition));
}

// An editor that remembers the body it was built for and touches it when it
// goes, so that a body freed first shows under AddressSanitizer.
class BodyWatchingEditor final : public PluginEditor {
public:
    BodyWatchingEditor(Plugin& body, int& destroyed) : body_(body), destroyed_(destroyed) {}
    ~BodyWatchingEditor() override {
        (void)body_.has_garbage();
        // destroyed_ counts the editors that are gone, so the test can check that every editor
        // built was destroyed.
        ++destroyed_;
    }
    EditorWindowState& window_state() override { return window_; }
    void open(EditorFrameContext&) override {}
    void update(EditorFrameContext&, ParamSetter&) override {}

private:
    // A reference, not ownership: the body has to outlive this editor.
    Plugin& body_;
    int& destroyed_;
    EditorWindowState window_;
};

TEST(PluginInstance, BuildsOneEditorPerInstanceForItsBodyAndDropsItBeforeTheBody) {
    auto calls = std::make_shared<FakeCalls>();
    PluginDefinition definition = test::fake_definition(calls);
    std::vector<Plugin*> built_for;
    int destroyed = 0;
    definition.build_editor = [&](Plugin& body) -> std::unique_ptr<PluginEditor> {
        built_for.push_back(&body);
        return std::make_unique<BodyWatchingEditor>(body, destroyed);
    };
    {
        auto first = PluginInstance::create(definition);
        auto second = PluginInstance::create(definition);
        ASSERT_TRUE(first && second);
        ASSERT_EQ(built_for.size(), 2u);
        // Each editor is built for its own instance's body.
        EXPECT_NE(built_for[0], built_for[1]);
        EXPECT_NE((*first)->editor(), nullptr);
        EXPECT_NE((*first)->editor(), (*second)->editor());
        // Activation does not build another.
        ASSERT_TRUE((*first)->activate({48000.f, 32, 512, ProcessMode::Realtime}));
        EXPECT_EQ(built_for.size(), 2u);
    }
    // Both editors were destroyed when their instances went out of scope.
    EXPECT_EQ(destroyed, 2);

    // Without a factory, or with one that returns nothing, there is no editor.
    definition.build_editor = nullptr;
    auto plain = PluginInstance::create(definition);
    ASSERT_TRUE(plain);
    EXPECT_EQ((*plain)->editor(), nullptr);
    definition.build_editor = [](Plugin&) { return std::unique_ptr<PluginEditor>(); };
    auto empty = PluginInstance::create(definition);
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty)->editor(), nullptr);
}

}  // namespace
}  // namespace varek
