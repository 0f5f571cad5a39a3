// The real zenity on the test program's private X server: a name typed into
// its save dialog comes back as the answer, and a dialog left open ends when
// its owner stops.

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

#include "editor/dialogs/file_dialog.h"
#include "editor/dialogs/worker_threads.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "support/x11_host_window.h"
#include "support/xvfb_display.h"

namespace varek {
namespace {

using namespace std::chrono_literals;

bool zenity_window_shown() {
    return test::xdotool({"search", "--onlyvisible", "--class", "zenity"});
}

class ZenityDialog : public testing::Test {
protected:
    void SetUp() override {
        if (!find_dialog_program() || find_dialog_program()->program != DialogProgram::Zenity)
            GTEST_SKIP() << "zenity is not installed";
        ASSERT_TRUE(test::XvfbDisplay::shared().ok()) << test::XvfbDisplay::shared().error();
    }

    // Shows `request` on a thread of its own, as a dialog worker does.
    void show(const DialogRequest& request) {
        thread_ = std::thread([this, request] {
            answer_ = run_system_dialog(request, workers_);
            answered_ = true;
        });
    }
    void TearDown() override {
        workers_.stop_all();
        if (thread_.joinable()) thread_.join();
    }

    WorkerThreads workers_;
    std::thread thread_;
    std::optional<DialogAnswer> answer_;
    std::atomic<bool> answered_{false};
};

TEST_F(ZenityDialog, ANameTypedIntoTheSaveDialogIsTheAnswer) {
    test::TempDir dir;
    show(save_file_request({{"Varek Song", {"varek"}}}, "song.varek"));
    ASSERT_TRUE(test::wait_until(zenity_window_shown, 30s));
    ASSERT_TRUE(test::xdotool({"search", "--onlyvisible", "--class", "zenity", "windowfocus", "--sync"}));
    ASSERT_TRUE(test::xdotool({"key", "ctrl+a"}));
    ASSERT_TRUE(test::xdotool({"type", "--delay", "5", (dir / "take one.varek").string()}));
    ASSERT_TRUE(test::xdotool({"key", "Return"}));
    ASSERT_TRUE(test::wait_until([&] { return answered_.load(); }, 30s));
    ASSERT_EQ(answer_->outcome, DialogAnswer::Outcome::Chosen) << answer_->error;
    EXPECT_EQ(answer_->path, dir / "take one.varek");
}

TEST_F(ZenityDialog, AnOpenDialogIsClosedWhenItsOwnerStops) {
    show(open_file_request({{"Varek Song", {"varek"}}}));
    ASSERT_TRUE(test::wait_until(zenity_window_shown, 30s));
    workers_.stop_all();
    ASSERT_TRUE(test::wait_until([&] { return answered_.load(); }, 30s));
    EXPECT_EQ(answer_->outcome, DialogAnswer::Outcome::Cancelled);
    EXPECT_TRUE(test::wait_until([] { return !zenity_window_shown(); }, 10s));
}

}  // namespace
}  // namespace varek
