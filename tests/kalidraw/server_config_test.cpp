/*
 * Checks ServerConfig::from_env against four environment variables and the bridge mode chosen from
 * each result. Each case first unsets all four and then sets only its own, and the fixture's
 * TearDown unsets them again, so nothing set here reaches later tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <map>

#include "kalidraw/server/server_config.h"

namespace varek {
namespace {

const char* const VARIABLES[] = {"KALIDRAW_DEV_URL", "KALIDRAW_DIST_PATH", "VAREK_KALIDRAW_DISABLE_EMBEDDED",
                                 "VAREK_KALIDRAW_DISABLE_WEBVIEW"};

// Sets exactly the given variables for one case and restores nothing: every
// case starts from a clean slate.
void set_only(const std::map<std::string, std::string>& values) {
    for (const char* name : VARIABLES) ::unsetenv(name);
    // The overwrite flag 1 replaces any value that is already set.
    for (const auto& [name, value] : values) ::setenv(name.c_str(), value.c_str(), 1);
}

class ServerConfigEnv : public ::testing::Test {
protected:
    void TearDown() override { set_only({}); }
};

TEST_F(ServerConfigEnv, ReadsTheFourVariables) {
    struct Case {
        std::map<std::string, std::string> env;
        std::optional<std::string> dev_url;
        std::optional<std::string> dist_path;
        bool webview_allowed;
        BridgeMode mode;
    };
    // A dev URL made only of whitespace, including the tab case, counts as unset, and so does the
    // value with the \xff byte. A URL with a leading space is kept verbatim, as is a dist path
    // with a trailing space, while an empty dist path is unset. Only exact "1", "true" or "TRUE"
    // disables the web view; "True", "yes" and " 1" do not. A dev URL picks DevServer even when
    // the web view is disabled; otherwise a disabled web view gives Browser.
    const Case cases[] = {
        {{}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"KALIDRAW_DEV_URL", "   "}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"KALIDRAW_DEV_URL", "\t\xE2\x80\x83"}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"KALIDRAW_DEV_URL", " http://localhost:5173"}},
         " http://localhost:5173",
         std::nullopt,
         true,
         BridgeMode::DevServer},
        {{{"KALIDRAW_DEV_URL", "http://x/\xff"}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"KALIDRAW_DIST_PATH", "/srv/kalidraw "}},
         std::nullopt,
         "/srv/kalidraw ",
         true,
         BridgeMode::WebView},
        {{{"KALIDRAW_DIST_PATH", ""}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"VAREK_KALIDRAW_DISABLE_EMBEDDED", "1"}}, std::nullopt, std::nullopt, false, BridgeMode::Browser},
        {{{"VAREK_KALIDRAW_DISABLE_WEBVIEW", "true"}},
         std::nullopt,
         std::nullopt,
         false,
         BridgeMode::Browser},
        {{{"VAREK_KALIDRAW_DISABLE_WEBVIEW", "TRUE"}},
         std::nullopt,
         std::nullopt,
         false,
         BridgeMode::Browser},
        {{{"VAREK_KALIDRAW_DISABLE_WEBVIEW", "True"}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"VAREK_KALIDRAW_DISABLE_WEBVIEW", "yes"}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"VAREK_KALIDRAW_DISABLE_WEBVIEW", " 1"}}, std::nullopt, std::nullopt, true, BridgeMode::WebView},
        {{{"VAREK_KALIDRAW_DISABLE_EMBEDDED", "1"}, {"KALIDRAW_DEV_URL", "http://dev"}},
         "http://dev",
         std::nullopt,
         false,
         BridgeMode::DevServer},
    };
    for (const Case& c : cases) {
        set_only(c.env);
        const ServerConfig config = ServerConfig::from_env();
        EXPECT_EQ(config.dev_url, c.dev_url);
        EXPECT_EQ(config.dist_path,
                  c.dist_path ? std::optional<std::filesystem::path>(*c.dist_path) : std::nullopt);
        // None of the four variables turns the server off, so enabled stays true in every case.
        EXPECT_TRUE(config.enabled);
        EXPECT_EQ(config.webview_allowed, c.webview_allowed);
        EXPECT_EQ(bridge_mode_for(config), c.mode);
    }
    // enabled is judged before dev_url: a disabled config gives Disabled even with a dev URL set.
    ServerConfig off;
    off.enabled = false;
    off.dev_url = "http://dev";
    EXPECT_EQ(bridge_mode_for(off), BridgeMode::Disabled);
}

}  // namespace
}  // namespace varek
