// Opening web addresses: what counts as one, and the launcher as a real
// child process (a stand-in xdg-open that writes down its arguments).

#include "util/browser_launch.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "kalidraw/peer/fake_browser.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

namespace varek {
namespace {

// A file that does not exist yet yields an empty string, which the wait below treats as nothing
// written so far.
std::string read_all(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(WebAddress, OnlyHttpAndHttpsWithoutBlanksOrControlCharacters) {
    // Per these cases, only an http or https scheme in any letter case counts, and only with
    // something after it and no blank, newline or leading space; path-like and option-like texts
    // are rejected.
    const std::pair<std::string_view, bool> cases[] = {
        {"https://varek.example/", true},
        {"http://127.0.0.1:8080/a?b=c&d", true},
        {"HTTPS://VAREK.EXAMPLE", true},
        {"https://", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"/usr/bin/xterm", false},
        {"--help", false},
        {"ftp://varek.example/", false},
        {"https://varek.example/a b", false},
        {"https://varek.example/\n--version", false},
        {" https://varek.example/", false},
        {"", false},
    };
    for (const auto& [address, web] : cases) EXPECT_EQ(is_web_address(address), web) << address;
}

TEST(WebAddress, TheBrowserGetsTheAddressAsItsOneArgumentAndOtherAddressesNothing) {
    test::TempDir dir;
    const auto calls = dir.path() / "calls";
    test::FakeXdgOpen fake(dir.path(), "for a in \"$@\"; do printf '%s\\n' \"$a\" >> '" + calls.string() +
                                           "'; done; echo --- >> '" + calls.string() + "'");
    EXPECT_EQ(open_web_address("file:///etc/passwd"), "not a web address: file:///etc/passwd");
    // nullopt means the launch started; the ; and $(id) must arrive literally inside one argument,
    // which the file contents checked below prove.
    EXPECT_EQ(open_web_address("https://varek.example/a?b=1;c=$(id)"), std::nullopt);
    // The launcher runs as a separate process, so the test waits for the --- marker instead of
    // reading the file at once.
    ASSERT_TRUE(test::wait_until([&] { return read_all(calls).find("---") != std::string::npos; }));
    EXPECT_EQ(read_all(calls), "https://varek.example/a?b=1;c=$(id)\n---\n");
    collect_browser_launchers();
}

TEST(WebAddress, AMissingLauncherIsAnError) {
    test::TempDir empty;
    // PATH points at an empty directory so the launcher cannot be found, and it is restored right
    // after the call, before any check runs.
    const std::string old_path = ::getenv("PATH");
    ::setenv("PATH", empty.path().c_str(), 1);
    const auto failure = open_web_address("https://varek.example/");
    ::setenv("PATH", old_path.c_str(), 1);
    EXPECT_EQ(failure, "cannot start the browser: No such file or directory");
}

}  // namespace
}  // namespace varek
