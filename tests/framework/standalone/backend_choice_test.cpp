/*
 * Tests choose_backend with stub factories for JACK, WASAPI and dummy. Each stub records that it
 * was tried and can be set to work or fail. For every backend kind and combination of outcomes,
 * one table-driven test checks which backend was returned, which factories ran and in what order,
 * and the exact log lines, which are joined from the level text and the message.
 */
#include "framework/standalone/backend_choice.h"

#include <gtest/gtest.h>

#include <vector>

namespace varek {
namespace {

// The stub backend carries the name of the factory that made it, so the test can tell which one
// was chosen.
struct NamedBackend final : AudioBackend {
    explicit NamedBackend(std::string name) : name(std::move(name)) {}
    float sample_rate() const override { return 48000.f; }
    std::uint32_t max_block_size() const override { return 512; }
    void run(BlockProcessor&, const std::atomic<bool>&) override {}
    std::string name;
};

// A failing stub returns "<name> failed: no device", and that text shows up inside the expected
// log messages.
BackendFactory factory(const char* name, bool works, std::vector<std::string>& tried) {
    return [=, &tried](const StandaloneConfig&, const AudioLayout&) -> Result<std::unique_ptr<AudioBackend>> {
        tried.push_back(name);
        if (!works)
            return Result<std::unique_ptr<AudioBackend>>::failure(std::string(name) + " failed: no device");
        return std::unique_ptr<AudioBackend>(std::make_unique<NamedBackend>(name));
    };
}

TEST(BackendChoice, EachChoiceTriesItsBackEndsInOrderAndSaysWhatItChose) {
    struct Case {
        BackendKind kind;
        bool jack_works, wasapi_works;
        std::string chosen;  // empty: none
        std::vector<std::string> tried;
        std::vector<std::string> log;
    };
    // Only WASAPI's error goes into the fallback message; JACK's failure has already been logged
    // as its own INFO line.
    const std::string fallback =
        "ERROR Could not initialize either the JACK or the WASAPI backends, falling back to the dummy audio "
        "backend: "
        "wasapi failed: no device";
    const std::string no_audio =
        "ERROR Falling back to the dummy audio backend, audio and MIDI will not work";
    const std::string no_jack = "INFO The JACK backend is not available: jack failed: no device";
    // Auto tries JACK, then WASAPI, then dummy, and stops at the first that works. An explicit
    // kind tries only its own factory. When that factory fails, nothing is returned and a single
    // ERROR line is logged. When it succeeds, nothing is logged.
    const Case cases[] = {
        {BackendKind::Auto, true, true, "jack", {"jack"}, {"INFO Using the JACK backend"}},
        {BackendKind::Auto,
         false,
         true,
         "wasapi",
         {"jack", "wasapi"},
         {no_jack, "INFO Using the WASAPI backend"}},
        {BackendKind::Auto,
         false,
         false,
         "dummy",
         {"jack", "wasapi", "dummy"},
         {no_jack, fallback, no_audio}},
        {BackendKind::Jack,
         false,
         true,
         "",
         {"jack"},
         {"ERROR Could not initialize the JACK backend: jack failed: no device"}},
        {BackendKind::Jack, true, false, "jack", {"jack"}, {}},
        {BackendKind::Wasapi,
         true,
         false,
         "",
         {"wasapi"},
         {"ERROR Could not initialize the WASAPI backend: wasapi failed: no device"}},
        {BackendKind::Dummy, false, false, "dummy", {"dummy"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(backend_kind_name(c.kind)) + " jack " + (c.jack_works ? "works" : "fails") +
                     ", wasapi " + (c.wasapi_works ? "works" : "fails"));
        std::vector<std::string> tried, log;
        // The factories are given in the order JACK, WASAPI, dummy, and the dummy stub always
        // works.
        const BackendFactories factories{factory("jack", c.jack_works, tried),
                                         factory("wasapi", c.wasapi_works, tried),
                                         factory("dummy", true, tried)};
        StandaloneConfig config;
        config.backend = c.kind;
        const AudioLayout layout{"Stereo", 0, 2, "", "", {}, {}};
        auto backend = choose_backend(config, layout, factories, [&](LogLevel level, std::string_view text) {
            log.push_back(std::string(log_level_text(level)) + " " + std::string(text));
        });
        // The cast holds because every stub factory builds a NamedBackend.
        EXPECT_EQ(backend ? static_cast<NamedBackend&>(*backend).name : "", c.chosen);
        EXPECT_EQ(tried, c.tried);
        EXPECT_EQ(log, c.log);
    }
}

}  // namespace
}  // namespace varek
