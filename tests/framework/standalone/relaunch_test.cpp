/*
 * Checks the relaunch path of the standalone program: when a start relaunches itself, which
 * arguments and environment the child gets, how a DPI becomes the scale text, how Xft.dpi is read
 * from resource text, and how the child's wait status becomes the parent's exit code. A start
 * relaunches only while the marker variable is unset and no separate period-size option was given.
 * The child's environment carries the marker, so relaunch_wanted refuses a second relaunch.
 */
#include "framework/standalone/relaunch.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "framework/standalone/system_dpi.h"

namespace varek {
namespace {

using Args = std::vector<std::string>;
const std::string PROGRAM = "/opt/varek/varek_standalone";

// Builds an argv with the program path first, as a real argument vector has it.
Args with_program(Args args) {
    args.insert(args.begin(), PROGRAM);
    return args;
}

TEST(Relaunch, OnlyAStartWithoutMarkerAndPeriodOptionRelaunches) {
    struct Case {
        Args args;
        const char* marker;
        bool relaunch;
    };
    // 0xC3 opens a two-byte UTF-8 sequence but 0x28 is no continuation byte, and the case shows
    // such a marker value is treated as unset.
    const char invalid_utf8[] = {char(0xC3), char(0x28), 0};
    // Only the separate forms "-p N" and "--period-size N" stop a relaunch, and they count
    // wherever they stand.
    const Case cases[] = {
        {{}, nullptr, true},
        {{}, "", false},  // present, even empty
        {{}, "0", false},
        {{}, "1", false},
        {{}, invalid_utf8, true},
        {{"-p", "256"}, nullptr, false},
        {{"--period-size", "256"}, nullptr, false},
        {{"--period-size=256"}, nullptr, true},  // joined forms do not count
        {{"-p256"}, nullptr, true},
        {{"--input-device", "-p"}, nullptr, false},  // a value that reads as the option counts too
        {{"--dpi-scale", "1.5"}, nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " marker " + (c.marker ? c.marker : "(unset)"));
        EXPECT_EQ(relaunch_wanted(with_program(c.args), c.marker), c.relaunch);
    }
}

TEST(Relaunch, TheChildGetsThePeriodThenTheScaleUnlessGivenThenTheUserArguments) {
    struct Case {
        Args args;
        Args child;
    };
    // The child's list always opens with --period-size 2048. "--dpi-scale <scale>" follows unless
    // the user gave the separate --dpi-scale form. The user's arguments then follow unchanged,
    // including empty ones, spaces and joined forms.
    const Case cases[] = {
        {{}, {"--period-size", "2048", "--dpi-scale", "1.25"}},
        {{"--dpi-scale", "1.5"}, {"--period-size", "2048", "--dpi-scale", "1.5"}},
        {{"--dpi-scale=2", "-b", "dummy"},
         {"--period-size", "2048", "--dpi-scale", "1.25", "--dpi-scale=2", "-b", "dummy"}},
        {{"--period-size=256"}, {"--period-size", "2048", "--dpi-scale", "1.25", "--period-size=256"}},
        {{"-l", "", "x y"}, {"--period-size", "2048", "--dpi-scale", "1.25", "-l", "", "x y"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        EXPECT_EQ(relaunch_arguments(with_program(c.args), 1.25f), c.child);
    }
    // Only the separate word counts, even as the last argument with no value; the joined
    // "--dpi-scale=1" does not.
    EXPECT_TRUE(has_dpi_scale_arg(Args{PROGRAM, "-b", "--dpi-scale"}));
    EXPECT_FALSE(has_dpi_scale_arg(Args{PROGRAM, "--dpi-scale=1"}));
}

TEST(Relaunch, ScaleTextsForSystemDpis) {
    struct Case {
        float dpi;
        const char* text;
    };
    // The scale is dpi / 96, e.g. 120 / 96 = 1.25 and 72 / 96 = 0.75. A zero or negative dpi gives
    // 1, and whole numbers print without decimals.
    const Case cases[] = {{96, "1"},          {120, "1.25"}, {144, "1.5"}, {168, "1.75"}, {192, "2"},
                          {100, "1.0416666"}, {0, "1"},      {-5, "1"},    {72, "0.75"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dpi);
        EXPECT_EQ(scale_text(dpi_scale_from_dpi(c.dpi)), c.text);
    }
    // The text reads back as the very float it came from.
    EXPECT_EQ(std::stof(scale_text(100.f / 96.f)), 100.f / 96.f);
}

TEST(Relaunch, XftDpiIsReadFromTheResourceDatabase) {
    // When Xft.dpi appears twice the last line wins, so 144 beats 96. A space or tab may follow
    // the colon. A missing or non-numeric value gives no dpi.
    EXPECT_EQ(xft_dpi_from_resources("Xft.antialias:\t1\nXft.dpi:\t120\nXft.hinting:\t1\n"), 120.f);
    EXPECT_EQ(xft_dpi_from_resources("Xft.dpi: 96\nXft.dpi:\t144"), 144.f);
    EXPECT_EQ(xft_dpi_from_resources("Xcursor.size:\t24\n"), std::nullopt);
    EXPECT_EQ(xft_dpi_from_resources("Xft.dpi:\tlarge\n"), std::nullopt);
    EXPECT_EQ(xft_dpi_from_resources(""), std::nullopt);
}

TEST(Relaunch, TheChildEnvironmentCarriesTheMarkerOnce) {
    // Any existing marker entry, even an empty one, is dropped and the marker is appended once
    // with value 1, keeping the other entries in their order.
    const Args env = relaunch_environment(Args{"HOME=/root", "VAREK_WASAPI_PERIOD_SET=", "PATH=/bin"});
    EXPECT_EQ(env, (Args{"HOME=/root", "PATH=/bin", "VAREK_WASAPI_PERIOD_SET=1"}));
    EXPECT_EQ(relaunch_environment(Args{}), Args{"VAREK_WASAPI_PERIOD_SET=1"});
}

// The wait status of a real child that ends as `end` makes it.
template <class End>
int wait_status_of(End end) {
    // The child runs end(), which should end the process; _exit(99) is reached only if end()
    // returned.
    const pid_t child = fork();
    if (child == 0) {
        end();
        _exit(99);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

TEST(Relaunch, TheParentEndsWithTheChildStatusOr128PlusItsSignal) {
    // A normal exit passes its code through. A death by signal gives 128 plus the signal number,
    // e.g. 128 + 9 = 137 for SIGKILL.
    EXPECT_EQ(status_of_child(wait_status_of([] { _exit(0); })), 0);
    EXPECT_EQ(status_of_child(wait_status_of([] { _exit(1); })), 1);
    EXPECT_EQ(status_of_child(wait_status_of([] { _exit(42); })), 42);
    EXPECT_EQ(status_of_child(wait_status_of([] { raise(SIGKILL); })), 128 + SIGKILL);
    EXPECT_EQ(status_of_child(wait_status_of([] { raise(SIGTERM); })), 128 + SIGTERM);
}

}  // namespace
}  // namespace varek
