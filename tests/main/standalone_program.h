#pragma once
// The built standalone program as the tests start it: in an environment of
// its own (no JACK server it could find, no display unless a test gives one),
// with its output in a temporary folder.

#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/temp_dir.h"

namespace varek::test {

inline const std::filesystem::path STANDALONE = VAREK_STANDALONE_PATH;

// A JACK server name nobody runs, the marker unset, no display.
EnvironmentChanges quiet_environment();

// Whether `text` holds `lines` in this order (each as a whole line's end).
bool has_lines_in_order(const std::string& text, const std::vector<std::string>& lines);

// Waits until the program's audio thread runs (the host is built and the
// back-end started).
bool wait_until_playing(pid_t pid);

}  // namespace varek::test
