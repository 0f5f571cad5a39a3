#pragma once
// Reads the standalone program's arguments into a StandaloneConfig. Each of
// the 15 options takes one value, as the next argument or joined to the
// option ("--period-size=256", "-p256"); an option given twice keeps its last
// value. "-h" prints a summary of the options, "--help" the long help.
//
// Numbers are checked beyond their type: a sample rate, tempo or display
// scale must be finite and above 0, a period size and both parts of the time
// signature at least 1. Anything else is a usage error.
//
// Threads: the main thread, before anything else runs.

#include <optional>
#include <span>
#include <string>

#include "framework/standalone/standalone_config.h"

namespace varek {

// The status of a usage error.
inline constexpr int USAGE_ERROR_STATUS = 2;

struct CommandLineOutcome {
    // Set when the program goes on; otherwise it ends with `exit_status`
    // after writing `text` (to standard error when `text_is_error`, else to
    // standard output).
    std::optional<StandaloneConfig> config;
    int exit_status = 0;
    std::string text;
    bool text_is_error = false;
};

// `args` are the process's arguments, the program path first.
CommandLineOutcome parse_standalone_command_line(std::span<const std::string> args);

}  // namespace varek
