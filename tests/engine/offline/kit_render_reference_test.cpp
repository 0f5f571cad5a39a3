// Speed work on the units may move the sound only by rounding: the output
// of a few hundred random kits (seeded, from the patch randomizer) stays at
// least 100 dB below its own level away from a stored reference render, and
// finite throughout.
//
// The reference (kit_renders.bin beside this file) holds, per kit, the
// energy of both channels of the whole render and a spread of stereo sample
// probes. It was rendered by the same code as the check below; to render it
// anew, run this test with VAREK_WRITE_KIT_RENDERS=<file> and commit the file
// only with a change that is meant to change the sound (the commit message
// says why).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "engine/offline/offline_renderer.h"
#include "params/plugin_params.h"
#include "plugin/initial_kit.h"
#include "randomizer/patch_rng.h"
#include "util/thread_name.h"

namespace varek::kit_render_reference_test {
namespace {

constexpr std::uint32_t KITS = 256;
constexpr float RATE = 48000.f;
constexpr std::uint32_t FRAMES = 24000;  // half a second
constexpr float TEMPO = 240.f;           // a sixteenth every 62.5 ms: eight steps in the render
constexpr std::uint32_t PROBES = 64;     // stereo probes per kit
constexpr char MAGIC[4] = {'V', 'K', 'R', '1'};
// The difference may reach 1e-5 of the signal's RMS: 100 dB below it.
constexpr double TOLERANCE = 1e-5;

std::uint64_t kit_seed(std::uint32_t kit) {
    return 0x5EED0000ull + kit;
}

// Where probe i sits: spread over the render, off the block grid.
std::uint32_t probe_frame(std::uint32_t i) {
    return (i * FRAMES) / PROBES + (i * 37u) % 211u;
}

struct KitRender {
    double energy_l = 0.0;
    double energy_r = 0.0;
    std::array<float, 2 * PROBES> probes{};
    bool finite = true;
};

// Kit `kit`: the plug-in's random kit from its seed, every channel playing
// on a step pattern of its own (so hits overlap and tails ring into later
// hits), rendered offline from the song's start.
KitRender render_kit(std::uint32_t kit) {
    std::shared_ptr<PluginParams> params = build_params_default();
    PatchRng rng(kit_seed(kit));
    build_initial_kit(*params, rng);
    params->tempo.set_value(TEMPO);
    {
        auto set = params->patterns->lock();
        for (std::size_t c = 0; c < CHANNEL_COUNT; ++c) {
            ChannelPattern& channel = set->patterns[0].channels[c];
            for (std::size_t s = 0; s < 16; ++s) {
                channel.steps[s].trigger = (s + c) % 3 == 0 || s == c;
                channel.steps[s].volume = 0.6f + 0.05f * float((s + 2 * c) % 8);
            }
        }
    }
    auto song = std::make_shared<Guarded<Song>>();
    song->lock()->patterns = {0};
    OfflineRenderer renderer(params, song, params->patterns, RATE);
    renderer.engine->random = TickRandom(kit_seed(kit));

    std::vector<float> left(FRAMES), right(FRAMES);
    for (std::size_t done = 0; done < FRAMES; done += 512) {
        const std::size_t n = std::min<std::size_t>(512, FRAMES - done);
        renderer.engine->process_offline(std::span(left).subspan(done, n), std::span(right).subspan(done, n),
                                         TEMPO);
    }
    KitRender r;
    for (std::size_t i = 0; i < FRAMES; ++i) {
        r.finite = r.finite && std::isfinite(left[i]) && std::isfinite(right[i]);
        r.energy_l += double(left[i]) * double(left[i]);
        r.energy_r += double(right[i]) * double(right[i]);
    }
    for (std::uint32_t i = 0; i < PROBES; ++i) {
        r.probes[2 * i] = left[probe_frame(i)];
        r.probes[2 * i + 1] = right[probe_frame(i)];
    }
    return r;
}

template <class T>
void put(std::string& out, const T& value) {
    out.append(reinterpret_cast<const char*>(&value), sizeof value);
}
template <class T>
bool get(const std::string& in, std::size_t& at, T& value) {
    if (in.size() - at < sizeof value) return false;
    std::memcpy(&value, in.data() + at, sizeof value);
    at += sizeof value;
    return true;
}

// The file: "VKR1", kits, frames, probes (u32 each), then per kit the two
// energies (f64) and the probes (f32, left and right interleaved), all
// little-endian as the machine writes them.
std::string encode(const std::vector<KitRender>& kits) {
    std::string out(MAGIC, sizeof MAGIC);
    put(out, std::uint32_t(kits.size()));
    put(out, FRAMES);
    put(out, PROBES);
    for (const KitRender& k : kits) {
        put(out, k.energy_l);
        put(out, k.energy_r);
        for (const float p : k.probes) put(out, p);
    }
    return out;
}

bool decode(const std::string& in, std::vector<KitRender>& kits) {
    if (in.size() < sizeof MAGIC || std::memcmp(in.data(), MAGIC, sizeof MAGIC) != 0) return false;
    std::size_t at = sizeof MAGIC;
    std::uint32_t count = 0, frames = 0, probes = 0;
    if (!get(in, at, count) || !get(in, at, frames) || !get(in, at, probes)) return false;
    if (frames != FRAMES || probes != PROBES) return false;
    kits.resize(count);
    for (KitRender& k : kits) {
        if (!get(in, at, k.energy_l) || !get(in, at, k.energy_r)) return false;
        for (float& p : k.probes)
            if (!get(in, at, p)) return false;
    }
    return at == in.size();
}

std::string reference_path() {
    return std::string(VAREK_SOURCE_DIR) + "/tests/engine/offline/kit_renders.bin";
}

// Level of the probes' difference below the kit's RMS, in dB (infinite
// when they agree exactly).
double margin_db(const KitRender& now, const KitRender& ref) {
    const double signal_rms = std::sqrt((ref.energy_l + ref.energy_r) / (2.0 * FRAMES));
    double diff = 0.0;
    for (std::size_t i = 0; i < now.probes.size(); ++i) {
        const double d = double(now.probes[i]) - double(ref.probes[i]);
        diff += d * d;
    }
    const double diff_rms = std::sqrt(diff / double(now.probes.size()));
    if (diff_rms == 0.0) return INFINITY;
    return signal_rms == 0.0 ? -INFINITY : 20.0 * std::log10(signal_rms / diff_rms);
}

TEST(KitRenderReference, RandomKitsSoundAsTheReferenceWithin100dBAndStayFinite) {
    // Kits are independent: four threads render them, each taking the next.
    std::vector<KitRender> now(KITS);
    std::atomic<std::uint32_t> next{0};
    {
        std::vector<std::jthread> workers;
        for (int w = 0; w < 4; ++w)
            workers.emplace_back([&] {
                name_current_thread("varek-kit-render");
                for (std::uint32_t kit = next++; kit < KITS; kit = next++) now[kit] = render_kit(kit);
            });
    }

    if (const char* out = std::getenv("VAREK_WRITE_KIT_RENDERS"); out != nullptr && *out != '\0') {
        std::ofstream(out, std::ios::binary) << encode(now);
        GTEST_SKIP() << "reference written to " << out;
    }

    std::ifstream file(reference_path(), std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    std::vector<KitRender> ref;
    ASSERT_TRUE(decode(bytes, ref)) << reference_path();
    ASSERT_EQ(ref.size(), KITS);

    double worst = INFINITY;
    std::uint32_t sounding = 0;
    for (std::uint32_t kit = 0; kit < KITS; ++kit) {
        const KitRender& n = now[kit];
        const KitRender& r = ref[kit];
        EXPECT_TRUE(n.finite) << "kit " << kit;
        const double margin = margin_db(n, r);
        worst = std::min(worst, margin);
        EXPECT_GE(margin, 100.0) << "kit " << kit;
        // The whole render's energy: with a difference d at most TOLERANCE of
        // the signal s, |E(s + d) - E(s)| <= (2 TOLERANCE + TOLERANCE^2) E(s).
        const double bound = (2.0 * TOLERANCE + TOLERANCE * TOLERANCE) * 1.0001;
        EXPECT_LE(std::abs(n.energy_l - r.energy_l), bound * r.energy_l) << "kit " << kit;
        EXPECT_LE(std::abs(n.energy_r - r.energy_r), bound * r.energy_r) << "kit " << kit;
        if (r.energy_l + r.energy_r > 1e-3) ++sounding;
    }
    // The reference means something only if the kits sound.
    EXPECT_EQ(sounding, KITS);
    std::printf("worst kit: difference %.1f dB below its signal\n", worst);
}

}  // namespace
}  // namespace varek::kit_render_reference_test
