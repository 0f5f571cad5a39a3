#include "support/host_follow_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace varek::test {

namespace {

constexpr double BEATS_PER_SAMPLE = FOLLOW_TEMPO / 60.0 / FOLLOW_RATE;

}  // namespace

PatternSet kick_and_snare_set() {
    PatternSet set;
    ChannelPattern& kick = set.patterns[0].channels[0];
    for (const std::size_t step : {0, 4, 8, 12}) kick.steps[step].trigger = true;
    set.patterns[0].channels[1].steps[2].trigger = true;
    return set;
}

std::vector<HostBlock> straight_run(double start, std::uint64_t samples) {
    std::vector<HostBlock> run;
    for (std::uint64_t done = 0; done < samples;) {
        const auto frames = std::uint32_t(std::min<std::uint64_t>(FOLLOW_BLOCK, samples - done));
        run.push_back({frames, start + double(done) * BEATS_PER_SAMPLE, std::nullopt});
        done += frames;
    }
    return run;
}

std::vector<HostBlock> looped_run(int passes) {
    const HostLoop loop{0.0, 4.0};
    std::vector<HostBlock> run;
    for (int pass = 0; pass < passes; ++pass) {
        for (std::uint64_t done = 0; done < FOLLOW_BAR;) {
            const auto frames = std::uint32_t(std::min<std::uint64_t>(FOLLOW_BLOCK, FOLLOW_BAR - done));
            run.push_back({frames, double(done) * BEATS_PER_SAMPLE, loop});
            done += frames;
        }
    }
    return run;
}

void append(std::vector<HostBlock>& run, const std::vector<HostBlock>& more) {
    run.insert(run.end(), more.begin(), more.end());
}

void Heard::note_on(std::uint64_t start, std::uint32_t offset, std::int16_t key) {
    if (key == KICK_NOTE) kicks.push_back(start + offset);
    if (key == SNARE_NOTE) snares.push_back(start + offset);
}

void Heard::audio(const float* channel_1_left, const float* channel_2_left, std::uint32_t frames) {
    channel_1.insert(channel_1.end(), channel_1_left, channel_1_left + frames);
    channel_2.insert(channel_2.end(), channel_2_left, channel_2_left + frames);
}

float Heard::peak(const std::vector<float>& channel, std::uint64_t from, std::uint64_t to) const {
    float peak = 0.f;
    for (std::uint64_t i = from; i < std::min<std::uint64_t>(to, channel.size()); ++i)
        peak = std::max(peak, std::abs(channel[i]));
    return peak;
}

double Heard::rms(const std::vector<float>& channel, std::uint64_t from, std::uint64_t to) const {
    double sum = 0.0;
    to = std::min<std::uint64_t>(to, channel.size());
    for (std::uint64_t i = from; i < to; ++i) sum += double(channel[i]) * channel[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

std::vector<std::uint64_t> every(std::uint64_t first, std::uint64_t step, std::uint64_t end) {
    std::vector<std::uint64_t> out;
    for (std::uint64_t s = first; s < end; s += step) out.push_back(s);
    return out;
}

namespace {

// The host says it is `back` beats earlier than it is in the block that
// starts at or after `sample`: a wobble, not a move.
void wobble(std::vector<HostBlock>& run, std::uint64_t sample, double back) {
    std::uint64_t start = 0;
    for (HostBlock& block : run) {
        if (start >= sample) {
            block.beats -= back;
            return;
        }
        start += block.frames;
    }
}

}  // namespace

std::vector<FollowCase> follow_cases() {
    const std::uint64_t six_bars = 6 * FOLLOW_BAR;
    const std::uint64_t two_bars = 2 * FOLLOW_BAR;
    std::vector<FollowCase> cases;

    // Every pass plays all its kicks, none twice where the loop closes.
    cases.push_back({"a one-bar host loop", looped_run(6), true, every(0, 4 * FOLLOW_SIXTEENTH, six_bars),
                     every(2 * FOLLOW_SIXTEENTH, FOLLOW_BAR, six_bars), true});

    // Beat 6 is step 8: the kick there plays at once, step 2 of the next
    // pass (beat 8.5) is 2.5 beats on.
    cases.push_back({"a start at beat 6",
                     straight_run(6.0, two_bars),
                     true,
                     every(0, 4 * FOLLOW_SIXTEENTH, two_bars),
                     {60000, 156000}});

    // The instrument's own clock starts its pattern at the first step.
    cases.push_back({"a start at beat 6 without host sync",
                     straight_run(6.0, FOLLOW_BAR),
                     false,
                     every(0, 4 * FOLLOW_SIXTEENTH, FOLLOW_BAR),
                     {12000}});

    // Just after the snare (beat 0.5) and the second kick (beat 1) the host
    // reports itself 0.2 and 0.1 beats back, across those steps' starts.
    FollowCase wobbling{"a position that wobbles back by less than a tick", straight_run(0.0, two_bars), true,
                        every(0, 4 * FOLLOW_SIXTEENTH, two_bars), every(12000, FOLLOW_BAR, two_bars)};
    wobble(wobbling.run, 12000, 0.2);
    wobble(wobbling.run, 24000, 0.1);
    cases.push_back(std::move(wobbling));

    // From the end of bar 1 to beat 17.5 (step 6 of bar 5): the kicks
    // resume on step 8, the snare on the next pass's step 2 (beat 20.5).
    FollowCase jump{"a jump forward to beat 17.5",
                    straight_run(0.0, FOLLOW_BAR),
                    true,
                    {0, 24000, 48000, 72000, 108000, 132000, 156000, 180000},
                    {12000, 168000}};
    append(jump.run, straight_run(17.5, FOLLOW_BAR));
    cases.push_back(std::move(jump));
    return cases;
}

void expect_heard(const FollowCase& c, const Heard& heard) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(heard.kicks, c.kicks);
    EXPECT_EQ(heard.snares, c.snares);
    // The snare sounds from its note on, well above what came before it.
    constexpr std::uint64_t WINDOW = 2400;
    for (const std::uint64_t s : c.snares) {
        const float before = heard.peak(heard.channel_2, s - std::min(s, WINDOW), s);
        const float after = heard.peak(heard.channel_2, s, s + WINDOW);
        EXPECT_GT(after, 1e-3f) << "snare at " << s;
        EXPECT_GT(after, 4.f * before) << "snare at " << s;
    }
    if (!c.bars_alike) return;
    const double first = heard.rms(heard.channel_1, 0, FOLLOW_BAR);
    EXPECT_GT(first, 1e-4);
    for (std::uint64_t bar = 1; bar * FOLLOW_BAR < heard.channel_1.size(); ++bar) {
        const double level = heard.rms(heard.channel_1, bar * FOLLOW_BAR, (bar + 1) * FOLLOW_BAR);
        EXPECT_NEAR(20.0 * std::log10(level / first), 0.0, 2.0) << "bar " << bar + 1;
    }
}

}  // namespace varek::test
