// The program's start-up seen from outside: the one re-launch, the status
// the parent passes on, and the starts that run the instrument at once.

#include <gtest/gtest.h>
#include <signal.h>

#include "standalone_program.h"
#include "support/wait_until.h"

namespace varek::test {
namespace {

// The one child of `parent`, once it plays.
std::optional<pid_t> wait_for_playing_child(pid_t parent) {
    std::optional<pid_t> child;
    wait_until(
        [&] {
            const auto children = children_of(parent);
            if (children.size() == 1) child = children[0];
            return child.has_value();
        },
        30000ms);
    if (child && !wait_until_playing(*child)) return std::nullopt;
    return child;
}

TEST(Relaunch, AStartWithoutPeriodRunsOneChildWithThePeriodAndTheScale) {
    struct Case {
        std::vector<std::string> args;
        std::vector<std::string> child_args;  // after the program path
    };
    // Without a display the scale is 1.
    const Case cases[] = {
        {{}, {"--period-size", "2048", "--dpi-scale", "1"}},
        {{"--dpi-scale", "1.5", "-b", "dummy"},
         {"--period-size", "2048", "--dpi-scale", "1.5", "-b", "dummy"}},
        {{"--period-size=256"}, {"--period-size", "2048", "--dpi-scale", "1", "--period-size=256"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        TempDir dir;
        ChildProcess parent(STANDALONE, c.args, quiet_environment(), dir.path());
        const auto child = wait_for_playing_child(parent.pid());
        ASSERT_TRUE(child.has_value()) << parent.standard_error();

        std::vector<std::string> expected = c.child_args;
        expected.insert(expected.begin(), std::filesystem::canonical(STANDALONE).string());
        EXPECT_EQ(process_arguments(*child), expected);
        const auto env = process_environment(*child);
        EXPECT_EQ(std::count(env.begin(), env.end(), "VAREK_WASAPI_PERIOD_SET=1"), 1);
        // The child never re-launches: it has no child of its own.
        EXPECT_TRUE(children_of(*child).empty());

        // A stop sent to the parent reaches the child, which closes and ends with 0.
        parent.signal(SIGTERM);
        EXPECT_EQ(parent.wait(), 0) << parent.standard_error();
        EXPECT_TRUE(children_of(parent.pid()).empty());
    }
}

TEST(Relaunch, TheParentEndsWithTheChildsStatus) {
    TempDir dir;
    // A child that lists the layouts ends with 1, and so does its parent.
    const auto listed = run_program(STANDALONE, {"--audio-layout", "0"}, quiet_environment(), dir.path());
    EXPECT_EQ(listed.status, 1);
    EXPECT_NE(listed.error.find("The available audio layouts are:\n1: Multi-Out (2 input channels"),
              std::string::npos)
        << listed.error;
    // A usage error in the child is the parent's usage error.
    const auto usage = run_program(STANDALONE, {"--tempo", "0"}, quiet_environment(), dir.path());
    EXPECT_EQ(usage.status, 2);
    EXPECT_NE(usage.error.find("invalid value '0' for '--tempo <TEMPO>'"), std::string::npos) << usage.error;

    // A child killed by signal n leaves the parent 128 + n.
    ChildProcess parent(STANDALONE, {"-b", "dummy"}, quiet_environment(), dir.path());
    const auto child = wait_for_playing_child(parent.pid());
    ASSERT_TRUE(child.has_value()) << parent.standard_error();
    kill(*child, SIGKILL);
    EXPECT_EQ(parent.wait(), 128 + SIGKILL);
}

TEST(Relaunch, TheMarkerOrAPeriodOptionRunsTheInstrumentAtOnceAndAStopSignalEndsItWithZero) {
    struct Case {
        std::vector<std::string> args;
        std::optional<std::string> marker;
        int stop_signal;
    };
    const Case cases[] = {
        {{"-b", "dummy"}, "", SIGTERM},  // the marker counts whatever its value
        {{"-b", "dummy"}, "0", SIGINT},
        {{"-p", "256", "-b", "dummy"}, std::nullopt, SIGINT},
        {{"--period-size", "256", "-b", "dummy"}, std::nullopt, SIGTERM},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args) + " marker " + c.marker.value_or("(unset)"));
        TempDir dir;
        EnvironmentChanges env = quiet_environment();
        env["VAREK_WASAPI_PERIOD_SET"] = c.marker;
        ChildProcess program(STANDALONE, c.args, env, dir.path());
        ASSERT_TRUE(wait_until_playing(program.pid())) << program.standard_error();
        EXPECT_TRUE(children_of(program.pid()).empty());
        // Without a display the instrument plays on without its window.
        EXPECT_TRUE(wait_until([&] {
            return program.standard_error().find(
                       "WARN: Could not open the editor's window (cannot open the "
                       "X display): running without it") != std::string::npos;
        })) << program.standard_error();
        program.signal(c.stop_signal);
        EXPECT_EQ(program.wait(), 0) << program.standard_error();
    }
}

}  // namespace
}  // namespace varek::test
