// Another host's view of the bundle: Ardour's VST3 scanner (built on the
// interface's own SDK) loads it, lists its class and instantiates it to
// read its buses. Runs where Ardour is installed; skipped elsewhere.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/temp_dir.h"

namespace varek::test {
namespace {

const std::filesystem::path ARDOUR_LIBS = "/usr/lib/ardour7";
const std::filesystem::path SCANNER = ARDOUR_LIBS / "ardour-vst3-scanner";

std::string quoted(const std::filesystem::path& path) {
    std::string text = "'";
    text.append(path.string());
    text.push_back('\'');
    return text;
}

TEST(Vst3HostScan, ArdoursScannerFindsTheInstrument) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "a scanner without the sanitizer runtime cannot load a sanitized library";
#endif
    if (!std::filesystem::exists(SCANNER)) GTEST_SKIP() << "Ardour's VST3 scanner is not installed";
    TempDir cache;
    const auto bundle = std::filesystem::path(VAREK_BINARY_DIR) / "VAReK Drum Synth.vst3";
    // The scanner writes its findings into the user's cache folder: a fresh one here.
    std::string command = "XDG_CACHE_HOME=";
    command.append(quoted(cache.path())).append(" LD_LIBRARY_PATH=").append(quoted(ARDOUR_LIBS));
    command.append(" ")
        .append(quoted(SCANNER))
        .append(" -f -q ")
        .append(quoted(bundle))
        .append(" > /dev/null 2>&1");
    ASSERT_EQ(std::system(command.c_str()), 0);

    std::string found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(cache.path())) {
        if (entry.path().extension() != ".v3i") continue;
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        found = text.str();
    }
    ASSERT_FALSE(found.empty()) << "no scan result";
    for (const char* expected :
         {"uid=\"566172656B4472756D53796E74685678\"",  // "VarekDrumSynthVx", plain byte order
          "name=\"VAReK Drum Synth\"", "vendor=\"VAReK\"", "category=\"Instrument|Synth|Drum\"",
          "version=\"0.1.0-alpha\"", "sdk-version=\"VST 3.7.0\"", "n_inputs=\"2\"", "n_outputs=\"2\"",
          "n_aux_outputs=\"16\"", "n_midi_inputs=\"1\"", "n_midi_outputs=\"1\""}) {
        EXPECT_NE(found.find(expected), std::string::npos) << expected << "\n" << found;
    }
}

}  // namespace
}  // namespace varek::test
