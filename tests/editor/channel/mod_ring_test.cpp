// The ring a channel knob shows: which source wins a destination, the
// envelope animation's levels, the LFO's shape and depth, the lane at the
// sequencer's position, and the LFO ring against the engine's own LFO.

#include "editor/channel/mod_ring.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "dsp/lfo.h"
#include "dsp/sync_division.h"
#include "editor/channel/channel_frame_values.h"
#include "editor/channel/channel_knob.h"
#include "models/plock.h"
#include "support/allocation_count.h"
#include "support/editor/headless_gui.h"
#include "support/editor/headless_shell.h"
#include "support/editor/recording_param_setter.h"
#include "support/engine_harness.h"
#include "support/voice_records.h"

namespace varek {
namespace {

// Most cases here read the Filter destination.
constexpr LaneParam CUTOFF = LaneParam::Filter;

// The layer lives on the heap, so the address stored in context.layer stays valid for as long as
// the fixture holds it.
struct RingFixture {
    std::unique_ptr<VoiceLayerParams> layer = std::make_unique<VoiceLayerParams>();
    ModRingContext context;

    RingFixture() { context.layer = layer.get(); }

    // Writes one slot's destination and amount; routing a slot to LaneParam::None or an amount of
    // 0 takes it out of the contest.
    static void route(ModSlots& slots, std::size_t slot, LaneParam d, float amount) {
        slots[slot].dest.set_index(lane_param_id(d));
        slots[slot].amt.set_value(amount);
    }
    ModRing ring(LaneParam d = CUTOFF) const { return compute_mod_ring(context, d); }
};

// Kind and colour must match exactly; the three positions within 1e-6.
void expect_ring(const ModRing& got, const ModRing& want, const char* what) {
    EXPECT_EQ(got.kind, want.kind) << what;
    EXPECT_EQ(got.color, want.color) << what;
    EXPECT_NEAR(got.current, want.current, 1e-6f) << what;
    EXPECT_NEAR(got.range_lo, want.range_lo, 1e-6f) << what;
    EXPECT_NEAR(got.range_hi, want.range_hi, 1e-6f) << what;
}

TEST(ModRing, EnvelopesComeBeforeLfosAndLfosBeforeTheLane) {
    // Every envelope here sits at its start (retrigger, transport standing),
    // so its ring is at rest at the knob: value 0.
    RingFixture f;
    // The lane reads 0.2 at position 0 and spans 0.2 to 0.9; it only shows once no envelope or LFO
    // targets the destination.
    f.context.lanes[CUTOFF] = {0.2f, 0.9f};
    f.context.lfo1_phase = 0.25f;  // sine at its top
    f.context.lfo2_phase = 0.75f;

    // Envelope 1 at +40 and envelope 2 at -40 have equal strength, so envelope 1 wins, and its
    // range runs from 0 to +0.4.
    f.route(f.layer->me1.slots, 0, CUTOFF, 40.f);
    f.route(f.layer->me2.slots, 3, CUTOFF, -40.f);
    f.route(f.layer->lfo1.slots, 0, CUTOFF, 100.f);
    expect_ring(f.ring(), {MOD_RING_ENVELOPE, 0.f, 0.f, 0.4f, ModRingKind::Offset},
                "a tie goes to envelope 1");

    // A second slot of envelope 2 at -60 outweighs 40; the ring sweeps from -0.6 up to 0, and its
    // current level is 0 times -0.6.
    f.route(f.layer->me2.slots, 4, CUTOFF, -60.f);
    expect_ring(f.ring(), {MOD_RING_ENVELOPE, -0.f, -0.6f, 0.f, ModRingKind::Offset},
                "envelope 2 is stronger");

    // One envelope, 30 then -30: the later slot wins the tie and sweeps down.
    f.route(f.layer->me2.slots, 3, LaneParam::None, -40.f);
    f.route(f.layer->me2.slots, 4, CUTOFF, 0.f);
    // Two slots of the same envelope at 30 and -30 tie; slot 9 comes later and wins, giving a
    // range from -0.3 to 0.
    f.route(f.layer->me1.slots, 0, CUTOFF, 30.f);
    f.route(f.layer->me1.slots, 9, CUTOFF, -30.f);
    expect_ring(f.ring(), {MOD_RING_ENVELOPE, 0.f, -0.3f, 0.f, ModRingKind::Offset}, "later slot of a tie");

    // Amounts of +0 and -0 and a None destination target nothing: the LFOs
    // show. With both LFOs the ring is white and moves as LFO 1.
    f.route(f.layer->me1.slots, 0, CUTOFF, 0.f);
    f.route(f.layer->me1.slots, 9, CUTOFF, -0.f);
    f.route(f.layer->lfo2.slots, 14, CUTOFF, -250.f);  // held to -100
    // LFO 1 still has 100 in slot 0, and LFO 2's -250 is held to a magnitude of 100. The tie turns
    // the ring white and takes LFO 1's sine at phase 0.25, which is 1.
    f.route(f.layer->lfo1.slots, 2, CUTOFF, -30.f);    // the sign plays no part; 100 is larger
    expect_ring(f.ring(), {MOD_RING_BOTH_LFOS, 1.f, -1.f, 1.f, ModRingKind::Offset}, "both LFOs");

    f.route(f.layer->lfo1.slots, 0, CUTOFF, 0.f);
    // Moving slot 2 to Pitch leaves only LFO 2 on cutoff: its sine at phase 0.75 is -1, at depth 1
    // whatever the amount's sign.
    f.route(f.layer->lfo1.slots, 2, LaneParam::Pitch, -30.f);
    expect_ring(f.ring(), {MOD_RING_LFO2, -1.f, -1.f, 1.f, ModRingKind::Offset}, "LFO 2 alone");

    f.route(f.layer->lfo2.slots, 14, CUTOFF, 0.f);
    expect_ring(f.ring(), {MOD_RING_LANE, 0.2f, 0.2f, 0.9f, ModRingKind::Absolute}, "the lane");

    // With no lane left, cutoff has no source at all; Pitch keeps the ring from LFO 1's slot 2.
    f.context.lanes.clear();
    EXPECT_EQ(f.ring().kind, ModRingKind::None);
    EXPECT_EQ(f.ring(LaneParam::Pitch).kind, ModRingKind::Offset) << "another destination has its own ring";
    EXPECT_EQ(f.ring(LaneParam::None).kind, ModRingKind::None);
}

TEST(ModRing, FreeRunningEnvelopeHoldsItsSustainAndRepeatsItsCycle) {
    RingFixture f;
    ModEnvParams& env = f.layer->me1;
    // Free running: env_clock.now places the envelope in a repeating cycle of 0.5 + 0.5 + 0.15
    // hold + 1 = 2.15 s.
    env.retrig.set_value(false);
    env.attack.set_value(0.5f);
    env.decay.set_value(0.5f);
    env.sustain.set_value(0.6f);
    env.release.set_value(1.f);
    f.route(env.slots, 0, CUTOFF, 100.f);
    struct Case {
        float now, level;
    };
    // Attack, decay, the 0.15 s hold, release; the cycle of 2.15 s repeats.
    for (const Case c :
         {Case{0.25f, 0.5f}, Case{0.75f, 0.8f}, Case{1.01f, 0.6f}, Case{1.1f, 0.6f}, Case{1.65f, 0.3f},
          Case{2.14f, 0.006f}, Case{2.15f + 0.25f, 0.5f}, Case{4.3f + 1.65f, 0.3f}, Case{-1.9f, 0.5f}}) {
        f.context.env_clock.now = c.now;
        const ModRing ring = f.ring();
        EXPECT_NEAR(ring.current, c.level, 1e-4f) << c.now;
        // An amount of +100 sweeps the ring from 0 up to 1, whatever the level.
        EXPECT_EQ(ring.range_hi, 1.f);
    }

    // Attack, decay and release at 0: 1 ms each around the hold, so the
    // ring rests at the sustain for 0.15 of every 0.153 s.
    env.attack.set_value(0.f);
    env.decay.set_value(0.f);
    env.release.set_value(0.f);
    env.sustain.set_value(1.f);
    f.route(env.slots, 0, CUTOFF, -50.f);
    // Seven whole cycles plus 0.1 lands in the hold: level 1 times -0.5.
    f.context.env_clock.now = 0.153f * 7.f + 0.1f;
    expect_ring(f.ring(), {MOD_RING_ENVELOPE, -0.5f, -0.5f, 0.f, ModRingKind::Offset}, "in the hold");
    // At 0.1525 into the cycle the release is half done, so level 0.5 gives -0.25. The looser
    // tolerance absorbs float error in seven cycles' worth of time.
    f.context.env_clock.now = 0.153f * 7.f + 0.1525f;
    EXPECT_NEAR(f.ring().current, -0.25f, 1e-2f) << "half way down the 1 ms release";
}

TEST(ModRing, RetriggeredEnvelopeRestartsWithEveryStepAndHasNoHold) {
    RingFixture f;
    ModEnvParams& env = f.layer->me2;
    env.attack.set_value(0.01f);
    env.decay.set_value(0.02f);
    env.sustain.set_value(0.5f);
    env.release.set_value(0.04f);
    f.route(env.slots, 6, LaneParam::Pan, 80.f);
    // Retriggered, the envelope restarts at each step of 0.125 s, so since_step is folded by that
    // period.
    f.context.env_clock.step_period = 0.125f;
    struct Case {
        float since_step, level;
    };
    for (const Case c :
         {Case{0.f, 0.f}, Case{0.005f, 0.5f}, Case{0.02f, 0.75f}, Case{0.05f, 0.25f}, Case{0.07f, 0.f},
          Case{0.1f, 0.f}, Case{0.125f + 0.005f, 0.5f}, Case{0.375f + 0.02f, 0.75f}}) {
        f.context.env_clock.since_step = c.since_step;
        // An amount of 80 scales each level by 0.8.
        EXPECT_NEAR(f.ring(LaneParam::Pan).current, 0.8f * c.level, 1e-4f) << c.since_step;
    }
}

TEST(ModRing, LfoRingTakesTheWaveAtThePhaseThroughItsPolarity) {
    struct Case {
        LfoWave wave;
        LfoPolarity polarity;
        float amount, phase;
        ModRing ring;
    };
    // Unipolar plus maps a wave value v to (v + 1) / 2 and unipolar minus to (v - 1) / 2. Depth is
    // the amount's magnitude. For example, the saw at phase 0.25 is -0.5, so unipolar plus gives
    // 0.25.
    const Case cases[] = {
        {LfoWave::Square,
         LfoPolarity::UniPlus,
         -50.f,
         0.2f,
         {MOD_RING_LFO1, 0.5f, 0.f, 0.5f, ModRingKind::Offset}},
        {LfoWave::Square,
         LfoPolarity::UniMinus,
         50.f,
         0.7f,
         {MOD_RING_LFO1, -0.5f, -0.5f, 0.f, ModRingKind::Offset}},
        {LfoWave::Random,
         LfoPolarity::Bipolar,
         100.f,
         0.99f,
         {MOD_RING_LFO1, 0.75f, -1.f, 1.f, ModRingKind::Offset}},
        {LfoWave::Random,
         LfoPolarity::Bipolar,
         100.f,
         0.f,
         {MOD_RING_LFO1, -1.f, -1.f, 1.f, ModRingKind::Offset}},
        {LfoWave::Triangle,
         LfoPolarity::Bipolar,
         20.f,
         0.625f,
         {MOD_RING_LFO1, -0.1f, -0.2f, 0.2f, ModRingKind::Offset}},
        {LfoWave::Saw,
         LfoPolarity::UniPlus,
         100.f,
         0.25f,
         {MOD_RING_LFO1, 0.25f, 0.f, 1.f, ModRingKind::Offset}},
        {LfoWave::Sine,
         LfoPolarity::UniMinus,
         100.f,
         0.75f,
         {MOD_RING_LFO1, -1.f, -1.f, 0.f, ModRingKind::Offset}},
    };
    for (const Case& c : cases) {
        RingFixture f;
        f.layer->lfo1.wave.set_index(int(c.wave));
        f.layer->lfo1.polarity.set_index(int(c.polarity));
        f.route(f.layer->lfo1.slots, 5, CUTOFF, c.amount);
        f.context.lfo1_phase = c.phase;
        // LFO 2's phase and shape never reach LFO 1's ring.
        f.context.lfo2_phase = 0.5f - c.phase;
        expect_ring(f.ring(), c.ring, LFO_WAVE_NAMES[std::size_t(c.wave)].data());
    }
}

TEST(ModRing, LaneRingShowsTheStepWhereTheSequencerStandsAndTheLanesSpan) {
    struct Case {
        std::vector<float> values;
        std::uint64_t position, step_ticks, length;
        ModRing ring;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> sixteen(16, 0.4f);
    sixteen[2] = 0.7f;
    sixteen[15] = 0.1f;
    const Case cases[] = {
        // 37 ticks at two a step: step 18, the third of a 16-step loop.
        {sixteen, 37, 2, 16, {MOD_RING_LANE, 0.7f, 0.1f, 0.7f, ModRingKind::Absolute}},
        // Past the lane's end the knob reads 0.5; values past the pattern's
        // length play no part in the span.
        {{0.3f, 0.6f, 0.9f}, 5, 1, 2, {MOD_RING_LANE, 0.6f, 0.3f, 0.6f, ModRingKind::Absolute}},
        {{0.3f, 0.6f}, 3, 1, 8, {MOD_RING_LANE, 0.5f, 0.3f, 0.6f, ModRingKind::Absolute}},
        {{}, 3, 1, 16, {MOD_RING_LANE, 0.5f, 1.f, 0.f, ModRingKind::Absolute}},
        // Values outside 0..1 are held in; NaN values are left out.
        {{-0.5f, nan, 1.5f}, 2, 1, 3, {MOD_RING_LANE, 1.f, 0.f, 1.f, ModRingKind::Absolute}},
        {{nan, 0.25f}, 0, 1, 2, {MOD_RING_LANE, 0.f, 0.25f, 0.25f, ModRingKind::Absolute}},
        // A lock at the middle shows at the middle.
        {{PLOCK_MIDDLE, 0.25f}, 0, 1, 2, {MOD_RING_LANE, 0.5f, 0.25f, 0.5f, ModRingKind::Absolute}},
    };
    for (const Case& c : cases) {
        RingFixture f;
        f.context.lanes[LaneParam::Morph] = c.values;
        f.context.position = c.position;
        f.context.step_ticks = c.step_ticks;
        f.context.lane_length = c.length;
        expect_ring(f.ring(LaneParam::Morph), c.ring, "lane");
    }
}

// Every slot of all four sources routes to destination id s + 1, and every lane holds 64 values,
// so the ring computation runs over its largest inputs.
TEST(ModRing, SixtySlotsInUseAndALongLaneAllocateNothing) {
    RingFixture f;
    for (ModSlots* slots :
         {&f.layer->lfo1.slots, &f.layer->lfo2.slots, &f.layer->me1.slots, &f.layer->me2.slots})
        for (std::size_t s = 0; s < MOD_SLOTS; ++s)
            f.route(*slots, s, lane_param_from_id(s + 1).value(), 10.f);
    for (std::uint8_t id = 1; id < LANE_PARAM_COUNT; ++id)
        f.context.lanes[lane_param_from_id(id).value()] = std::vector<float>(64, 0.5f);
    f.context.lane_length = 64;
    // The count starts after setup, so only the ring computations below are measured. The finite
    // sum keeps their results in use and catches any NaN.
    test::AllocationCount count;
    float sum = 0.f;
    // The loop starts at id 0, so the None destination is computed too.
    for (std::uint8_t id = 0; id < LANE_PARAM_COUNT; ++id)
        sum += f.ring(lane_param_from_id(id).value()).current;
    EXPECT_EQ(count.count(), 0u);
    EXPECT_TRUE(std::isfinite(sum));
}

TEST(ModRing, RingsAskForFramesOnlyWhileTheyMove) {
    RingFixture f;
    f.route(f.layer->me1.slots, 0, LaneParam::Pan, 30.f);    // retriggered
    f.route(f.layer->me2.slots, 0, LaneParam::Level, 30.f);  // free running
    f.layer->me2.retrig.set_value(false);
    f.route(f.layer->lfo1.slots, 0, LaneParam::Pitch, 30.f);
    f.route(f.layer->lfo2.slots, 0, LaneParam::Pitch, 30.f);  // white, moves as LFO 1
    f.route(f.layer->lfo2.slots, 1, LaneParam::Morph, 30.f);
    f.context.lanes[LaneParam::Filter] = {0.5f};
    struct Case {
        bool running, lfo1_moved, lfo2_moved;
        bool pan, level, pitch, morph, filter, nothing;
    };
    // Envelope 1 is retriggered, so Pan moves only while running. Free-running envelope 2 always
    // moves Level. Pitch, shared by both LFOs, follows LFO 1 alone. Morph follows LFO 2. Filter's
    // lane moves only while running, and Mix, with no source, never moves.
    for (const Case c : {Case{false, false, false, false, true, false, false, false, false},
                         Case{true, false, false, true, true, false, false, true, false},
                         Case{false, true, false, false, true, true, false, false, false},
                         Case{false, false, true, false, true, false, true, false, false}}) {
        f.context.running = c.running;
        f.context.lfo1_moved = c.lfo1_moved;
        f.context.lfo2_moved = c.lfo2_moved;
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Pan), c.pan);
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Level), c.level);
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Pitch), c.pitch);
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Morph), c.morph);
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Filter), c.filter);
        EXPECT_EQ(mod_ring_moves(f.context, LaneParam::Mix), c.nothing);
    }

    // The frame's context sees an LFO move when its phase differs from the
    // last frame's.
    GuiMemory memory;
    ChannelFrameInputs in;
    in.layer = f.layer.get();
    in.lfo1 = 0.25f;
    in.lfo2 = 0.5f;
    ModRingContext context;
    // The memory holds the previous frame's phases. With nothing stored yet, LFO 1's 0.25 counts
    // as a move; on the second call only LFO 2's phase differs.
    fill_mod_ring_context(context, memory, in);
    EXPECT_TRUE(context.lfo1_moved);
    in.lfo2 = 0.51f;
    fill_mod_ring_context(context, memory, in);
    EXPECT_FALSE(context.lfo1_moved);
    EXPECT_TRUE(context.lfo2_moved);
    EXPECT_FALSE(context.running);

    // A knob cell whose ring stands asks for no frame; one whose ring moves
    // asks for one.
    test::HeadlessGui gui({{400, 300}, nullptr});
    test::HeadlessShell shell;
    test::RecordingParamSetter setter;
    FloatParam knob{"Knob", 0.5f, FloatRange::linear(0.f, 1.f)};
    // With these flags the Pitch ring stands, since it follows LFO 1 only. Level's free-running
    // envelope moves regardless, so that cell alone asks for a repaint.
    f.context.running = false;
    f.context.lfo1_moved = false;
    const auto cell_frame = [&](LaneParam destination) {
        gui.frame([&] {
            ImGui::SetNextWindowPos(ImVec2(0, 0));
            ImGui::SetNextWindowSize(ImVec2(400, 300));
            ImGui::Begin("cell", nullptr, ImGuiWindowFlags_NoDecoration);
            EditorContext ui{shell, memory};
            channel_knob_cell(ui, OscKnobCell{"Pitch", &knob, destination, 30.f}, setter, f.context);
            ImGui::End();
        });
    };
    cell_frame(LaneParam::Pitch);
    EXPECT_EQ(shell.repaint_requests, 0);
    cell_frame(LaneParam::Level);
    EXPECT_EQ(shell.repaint_requests, 1);
}

// The engine plays a note whose LFO 1 is locked to quarter notes; after every
// block the ring, computed from the phase the engine publishes, stands where
// the engine's LFO goes next, and over one bar it runs four whole cycles.
TEST(ModRing, LfoRingFollowsTheEnginesLfoForOneBar) {
    constexpr std::size_t BLOCK = 256;
    // 120 BPM is 2 beats a second, so a 4-beat bar lasts 2 s, or 96000 samples, which is exactly
    // 375 blocks of 256.
    constexpr std::size_t BAR = 96000;  // 120 BPM at 48 kHz
    for (const LfoWave wave : {LfoWave::Sine, LfoWave::Triangle, LfoWave::Saw, LfoWave::Square}) {
        for (const LfoPolarity polarity :
             {LfoPolarity::Bipolar, LfoPolarity::UniPlus, LfoPolarity::UniMinus}) {
            test::EngineHarness h;
            VoiceParams& voice = h.params[0];
            voice = test::plain_sine(220.f, 10000.f);
            // An engine amount of 1 matches the ring's 100, so both read the raw shaped wave.
            voice.lfo1.slots[0] = {lane_param_id(CUTOFF), 1.f};
            // Synced to quarter notes, the LFO runs four cycles per bar. The transport below
            // stands, but its tempo still sets the rate.
            voice.lfo1.sync_enabled = true;
            voice.lfo1.sync_div = std::uint8_t(SyncDivision::Div1_4);
            voice.lfo1.wave = std::uint8_t(wave);
            voice.lfo1.polarity = std::uint8_t(polarity);

            RingFixture f;
            f.layer->lfo1.wave.set_index(int(wave));
            f.layer->lfo1.polarity.set_index(int(polarity));
            f.route(f.layer->lfo1.slots, 0, CUTOFF, 100.f);

            h.engine().trigger_channel(0, ChannelHit{});
            double travelled = 0.0;
            float last = 0.f;
            float worst = 0.f;
            for (std::size_t done = 0; done < BAR; done += BLOCK) {
                h.block(BLOCK, TransportInput{.playing = false, .tempo = 120.f});
                const float published = h.meters->lfo1[0].load();
                f.context.lfo1_phase = lfo_display_phase(published);
                // The distance gained is added each block, plus 1 when the phase wraps: from 0.95
                // to 0.05, for example, adds 0.1.
                travelled += f.context.lfo1_phase - last + (f.context.lfo1_phase < last ? 1.f : 0.f);
                last = f.context.lfo1_phase;

                // A copy of the voice's LFO: processing one sample of it gives the engine's next
                // value without advancing the engine.
                Lfo next = h.engine().voices[0].lfo1;
                float engine_value = 0.f;
                next.process(std::span<float>(&engine_value, 1));
                worst = std::max(worst, std::fabs(f.ring().current - engine_value));
            }
            const std::string name = std::string(LFO_WAVE_NAMES[std::size_t(wave)]) + " " +
                                     std::string(LFO_POLARITY_NAMES[std::size_t(polarity)]);
            // The ring must match the engine's next value exactly, at every block of every wave
            // and polarity.
            EXPECT_EQ(worst, 0.f) << name;
            EXPECT_NEAR(travelled, 4.0, 1e-3) << name;
        }
    }
}

}  // namespace
}  // namespace varek
