#pragma once
// Opening a web address in the system's default browser: `xdg-open` with the
// address as its one argument, started with posix_spawnp (an argument
// vector, never a shell) and not waited for. Launchers that have exited are
// collected on each start and by collect_browser_launchers, so none is left
// a zombie for long.
//
// Threads: any (the launcher list has a lock of its own; never the audio
// thread).

#include <optional>
#include <string>
#include <string_view>

namespace varek {

// Starts the launcher for `address`. 0, or the error number of the start
// (ENOENT when there is no xdg-open).
int launch_browser(const std::string& address);

// Collects launchers that have exited, without waiting.
void collect_browser_launchers();

// True for an absolute http or https address (either case) with something
// after the scheme and no blank or control character: what the editor's
// links may open. Anything else could make xdg-open start a local program
// or open a file.
bool is_web_address(std::string_view address);

// Opens a web address (is_web_address) in the default browser; the failure
// as a text ("not a web address: ...", or the start's error).
std::optional<std::string> open_web_address(std::string_view address);

}  // namespace varek
