/*
 * Writes one hand-made starting pattern into a channel. write_archetype_variant folds the
 * archetype into the listed ones, wraps the variant number into that archetype's count and hands a
 * VariantWriter to the archetype's function, which switches on the variant. The writer reads the
 * loop length once, so the hits it places fall below it. It shares the caller's random source,
 * whose draws some variants use for optional hits, ratchet places or rotations. Hits keep whatever
 * else the step holds, so the results depend on the steps having been reset first. The tom fill
 * and the Euclidean variants bypass the writer's hit and go through set_step or euclidean_fill
 * directly.
 */
#include "engine/sequencer/generate/archetype_variants.h"

#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>

#include "engine/sequencer/generate/euclidean_fill.h"
#include "engine/sequencer/generate/fresh_step.h"
#include "engine/sequencer/loop_length.h"

namespace varek {

namespace {

// Writes hits onto the first `length` steps; anything at or past the loop's
// end is dropped.
class VariantWriter {
public:
    // The loop length is read once here; a length set on the pattern afterwards is not seen by
    // this writer.
    VariantWriter(ChannelPattern& pattern, SequencerRandom& random)
        : pattern_(pattern), random_(random), length_(loop_length(pattern)) {}

    std::size_t length() const { return length_; }
    SequencerRandom& random() { return random_; }
    ChannelPattern& pattern() { return pattern_; }
    bool triggered(std::size_t i) const { return pattern_.steps[i].trigger; }

    // A hit at step i, with a volume and an accent when given; the step keeps
    // its other values. nullptr when i lies past the loop.
    Step* hit(std::size_t i, std::optional<float> volume = std::nullopt, bool accent = false) {
        // A variant laid out for 16 steps loses its later hits on a shorter loop: hits({0, 10}) on
        // an 8-step loop writes only step 0.
        if (i >= length_) return nullptr;
        Step* step = set_step(pattern_, i);
        if (volume) step->volume = *volume;
        if (accent) step->accent = true;
        return step;
    }
    Step* accented_hit(std::size_t i, std::optional<float> volume = std::nullopt) {
        return hit(i, volume, true);
    }

    void hits(std::initializer_list<std::size_t> indexes) {
        for (std::size_t i : indexes) hit(i);
    }

    // A hit on every `stride`-th step from 0; `shape` then adjusts each.
    template <class Shape>
    void every(std::size_t stride, Shape shape) {
        // The loop keeps i below length_, the bound hit checks; a stride of 0 would never advance.
        for (std::size_t i = 0; i < length_; i += stride) shape(i, *hit(i));
    }
    void every(std::size_t stride) {
        every(stride, [](std::size_t, Step&) {});
    }

    // A step index drawn over the loop.
    std::size_t any_step() { return random_.below(static_cast<std::uint32_t>(length_)); }

private:
    ChannelPattern& pattern_;
    SequencerRandom& random_;
    std::size_t length_;
};

void kick(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            // Four on the floor: steps 0, 4, 8 and 12 of a 16-step loop, with only the downbeat
            // accented.
            w.every(4, [](std::size_t i, Step& s) {
                if (i == 0) s.accent = true;
            });
            break;
        case 1:
        case 2:
            // Variants 1 and 2 both write steps 0 and 10.
            w.hits({0, 10});
            break;
        case 3:
            // Every even step at volume 0.9: 0, 2, 4 and so on.
            w.every(2, [](std::size_t, Step& s) { s.volume = 0.9f; });
            break;
        case 4:
            w.hit(0);
            // Steps 3 and 11 are quieter pushes after the full hits on 0 and 8.
            w.hit(3, 0.8f);
            w.hit(8);
            w.hit(11, 0.8f);
            break;
        case 5:
            w.hits({0, 4, 10, 14});
            break;
        case 6:
            w.hit(0);
            // The length test runs before the draw, so a loop too short for step 9 uses no random
            // draw and the later draws stay where they were.
            if (w.length() >= 10 && w.random().chance(0.5f)) w.hit(9);
            break;
        default:
            w.hits({0, 3, 7, 13});
            break;
    }
}

void snare_or_clap(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            w.accented_hit(4);
            w.accented_hit(12);
            break;
        case 1:
            w.accented_hit(8);
            w.hit(14, 0.6f);
            w.hit(15, 0.5f);
            break;
        case 2:
            w.hits({4, 12});
            // Step 6 needs a loop of at least 7 steps; that test also runs before the draw.
            if (w.length() >= 7 && w.random().chance(0.5f)) w.hit(6, 0.7f);
            break;
        case 3:
            w.accented_hit(8, 1.0f);
            break;
        case 4:
            // Accents land on 0, 4, 8 and 12, and steps 2, 6, 10 and 14 play at 0.6.
            w.every(2, [](std::size_t i, Step& s) {
                if (i % 4 == 2) s.volume = 0.6f;
                if (i % 4 == 0) s.accent = true;
            });
            break;
        default:
            w.hits({4, 12});
            for (std::size_t i = 0; i < w.length(); ++i) {
                // The trigger test runs first, so only free steps use a draw; on 16 steps the 14
                // free ones each get a 0.3 ghost with chance 0.15, about two on average.
                if (!w.triggered(i) && w.random().chance(0.15f)) w.hit(i, 0.3f);
            }
            break;
    }
}

void hihat(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            // Sixteenths at full volume on 0, 4, 8 and 12, and 0.7 on the steps between.
            w.every(1, [](std::size_t i, Step& s) { s.volume = i % 4 == 0 ? 1.0f : 0.7f; });
            break;
        case 1:
            w.every(2);
            break;
        case 2:
            // Accented hits on 2, 6, 10 and 14 only.
            for (std::size_t i = 2; i < w.length(); i += 4) w.accented_hit(i);
            break;
        case 3: {
            w.every(2);
            // A drawn odd step holds no trigger and is passed over, and a step drawn twice keeps
            // its last count, so fewer steps may roll than draws were made.
            const int rolls = w.random().integer(2, 4);
            for (int n = 0; n < rolls; ++n) {
                Step& step = w.pattern().steps[w.any_step()];
                if (step.trigger) step.ratchet_count = w.random().chance(0.5f) ? 3 : 4;
            }
            break;
        }
        case 4:
            // A slow swell of velocities, a little under three steps per half wave.
            w.every(1, [](std::size_t i, Step& s) {
                // Volumes run from 0.4 to 1.0: step 0 gives 0.7, and step 3 gives about 0.4 + 0.3
                // x 1.997, or 0.999.
                s.volume = 0.4f + 0.3f * (std::sin(0.5f * static_cast<float>(i)) + 1.0f);
            });
            break;
        default:
            // Every third step: 0, 3, 6, 9, 12 and 15 on 16 steps.
            w.every(3);
            break;
    }
}

void tom(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0: {
            // A falling fill over the last four steps of a 16-step bar.
            if (w.length() < 13) break;
            // set_step, not hit, so steps 13..15 are written even past a 13- to 15-step loop;
            // pitch offsets fall 5, 2, 0, -2 from step 12 to step 15.
            constexpr std::array<float, 4> pitches = {5.0f, 2.0f, 0.0f, -2.0f};
            for (std::size_t k = 0; k < pitches.size(); ++k) {
                if (Step* step = set_step(w.pattern(), 12 + k)) step->pitch_offset = pitches[k];
            }
            break;
        }
        case 1:
            w.hits({3, 6, 10, 14});
            break;
        case 2:
            w.accented_hit(14);
            break;
        default:
            // Three spread hits rotated by 0..3 steps; euclidean_fill clears every trigger first
            // and reads the loop length itself.
            euclidean_fill(w.pattern(), 3, static_cast<std::uint64_t>(w.random().integer(0, 3)));
            break;
    }
}

void cymbal(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            // One accented hit on the downbeat at full volume.
            w.accented_hit(0, 1.0f);
            break;
        case 1:
            // Hits on every even step; only 2, 6, 10 and 14 are accented.
            w.every(2, [](std::size_t i, Step& s) {
                if (i % 4 == 2) s.accent = true;
            });
            break;
        default:
            // Choked crashes: a gate of a tenth of a percent of a step.
            for (std::size_t i : {0, 8}) {
                // hit gives nullptr for step 8 on a loop of 8 steps or fewer, and the test skips
                // the gate there.
                if (Step* step = w.hit(i)) step->gate = 0.1f;
            }
            break;
    }
}

void percussion(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            w.hits({0, 3, 6, 10, 12});
            break;
        case 1: {
            const int rolls = w.random().integer(2, 4);
            // Each roll is a 0.7 hit with four ratchets on a drawn step; a step drawn twice is
            // just rewritten.
            for (int n = 0; n < rolls; ++n) w.hit(w.any_step(), 0.7f)->ratchet_count = 4;
            break;
        }
        case 2:
            w.hits({12, 15});
            break;
        default:
            // Sixteenths at 0.9 on 0, 4, 8 and 12, and 0.5 between.
            w.every(1, [](std::size_t i, Step& s) { s.volume = i % 4 == 0 ? 0.9f : 0.5f; });
            break;
    }
}

void bass(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0:
            for (std::size_t i = 0; i < w.length(); ++i) {
                // Every step except 0, 4, 8 and 12, at 0.8.
                if (i % 4 != 0) w.hit(i, 0.8f);
            }
            break;
        case 1:
            w.hits({0, 8});
            break;
        case 2:
            // The even steps 2, 6, 10 and 14 get a pitch offset of 12 semitones.
            w.every(2, [](std::size_t i, Step& s) {
                if (i % 4 == 2) s.pitch_offset = 12.0f;
            });
            break;
        default:
            // Five spread hits, rotated by 0..3 steps.
            euclidean_fill(w.pattern(), 5, static_cast<std::uint64_t>(w.random().integer(0, 3)));
            break;
    }
}

void fx(VariantWriter& w, std::size_t variant) {
    switch (variant) {
        case 0: {
            const int hits = w.random().integer(1, 2);
            // One or two 0.6 hits on drawn steps; both draws can land on the same step.
            for (int n = 0; n < hits; ++n) w.hit(w.any_step(), 0.6f);
            break;
        }
        case 1: {
            // A riser: louder towards the end, rolls in the last fifth.
            const auto length = static_cast<float>(w.length());
            // place is the step's share of the loop: on 16 steps, step 12 gets 0.75, so volume 0.8
            // and one ratchet, and step 14 gets 0.875, so volume 0.9 and two.
            w.every(2, [length](std::size_t j, Step& s) {
                const float place = static_cast<float>(j) / length;
                s.volume = 0.2f + 0.8f * place;
                s.ratchet_count = place > 0.8f ? 2 : 1;
            });
            break;
        }
        default:
            // An accented downbeat and a plain hit on step 8.
            w.accented_hit(0);
            w.hit(8);
            break;
    }
}

}  // namespace

std::size_t archetype_variant_count(Archetype archetype) {
    // A value outside the list counts as Kick, the same way write_archetype_variant dispatches it.
    switch (listed_archetype(archetype)) {
        case Archetype::Kick:
            return 8;
        case Archetype::Snare:
        case Archetype::Clap:
        case Archetype::HiHat:
            return 6;
        case Archetype::Tom:
        case Archetype::Percussion:
        case Archetype::Bass:
            return 4;
        case Archetype::Cymbal:
        case Archetype::FX:
            return 3;
    }
    // The Kick count, returned after the switch.
    return 8;
}

void write_archetype_variant(ChannelPattern& pattern, Archetype archetype, std::size_t variant,
                             SequencerRandom& random) {
    VariantWriter writer(pattern, random);
    // An empty loop is left alone, so any_step is never asked for a step of a loop without steps.
    if (writer.length() == 0) return;
    archetype = listed_archetype(archetype);
    // Cymbal with variant 7 plays variant 1, since Cymbal has 3 variants.
    variant %= archetype_variant_count(archetype);
    switch (archetype) {
        case Archetype::Kick:
            kick(writer, variant);
            break;
        case Archetype::Snare:
        case Archetype::Clap:
            snare_or_clap(writer, variant);
            break;
        case Archetype::HiHat:
            hihat(writer, variant);
            break;
        case Archetype::Tom:
            tom(writer, variant);
            break;
        case Archetype::Cymbal:
            cymbal(writer, variant);
            break;
        case Archetype::Percussion:
            percussion(writer, variant);
            break;
        case Archetype::Bass:
            bass(writer, variant);
            break;
        case Archetype::FX:
            fx(writer, variant);
            break;
    }
}

}  // namespace varek
