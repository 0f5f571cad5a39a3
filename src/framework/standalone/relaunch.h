#pragma once
// The standalone program's one re-launch. Started without a period size
// and without the marker variable, the program starts a second copy of
// itself (the child) with a period of 2048 frames and the display's scale,
// waits for it and ends with its status. The child carries the marker, so
// there is never more than one level; everything the user sees comes from
// the child, whose standard streams are the parent's.
//
// Threads: the main thread, before anything else runs.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "util/result.h"

namespace varek {

// Set to "1" in the child's environment.
inline constexpr std::string_view RELAUNCH_MARKER = "VAREK_WASAPI_PERIOD_SET";
inline constexpr std::string_view RELAUNCH_PERIOD_SIZE = "2048";

// Any thread. Whether to re-launch: not when the marker is present with a
// value that is valid UTF-8 (any value, the empty text included), nor when
// an argument is exactly "-p" or "--period-size" (joined forms do not count).
// `args` start with the program path; `marker` is the marker's value, or
// null when it is not set.
bool relaunch_wanted(std::span<const std::string> args, const char* marker);

// Any thread. Some argument, the program path included, is exactly "--dpi-scale".
bool has_dpi_scale_arg(std::span<const std::string> args);

// Any thread. The shortest decimal text that reads back as the same 32-bit
// float, without exponent, trailing zero or trailing point: 1.25 gives
// "1.25", 1 gives "1", 100/96 gives "1.0416666".
std::string scale_text(float scale);

// Any thread. The child's arguments after its program path: "--period-size"
// "2048", then "--dpi-scale" and the scale unless the user gave one, then
// the user's arguments (all but the program path) unchanged and in order.
std::vector<std::string> relaunch_arguments(std::span<const std::string> args, float scale);

// Any thread. The child's environment: `environment` ("KEY=value" entries)
// with the marker set to "1", added when it was missing.
std::vector<std::string> relaunch_environment(std::span<const std::string> environment);

// Any thread. The status a parent ends with for its child's wait status: the
// child's exit status, or 128 + n when signal n ended it.
int status_of_child(int wait_status);

// Main thread. Starts the running executable as the child with `arguments`
// (after its path) and `environment`, standard streams inherited, and waits
// for it. SIGINT, SIGTERM and SIGHUP sent to the parent meanwhile are passed
// on to the child, which decides what they mean. Returns the status the
// parent ends with (status_of_child), or "failed to locate current
// executable: ..." / "failed to re-launch with adjusted settings: ...".
Result<int> run_relaunched_child(const std::vector<std::string>& arguments,
                                 const std::vector<std::string>& environment);

}  // namespace varek
