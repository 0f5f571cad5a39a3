#pragma once
// The bench program started again as a child that measures the first
// instance of a process (bench/clap_backing_bench.cpp): main() hands over
// when its first argument is FIRST_INSTANCE_FLAG.

namespace varek::clap_backing_bench {

inline constexpr const char* FIRST_INSTANCE_FLAG = "--varek-first-instance";

// Loads the plug-in library at `path` (dlopen, the entry's init, the
// factory; untimed), then creates and initialises one instance and
// activates it at 48 kHz, and prints the milliseconds each took on standard
// output ("create activate"). Returns the exit status.
int run_first_instance_child(const char* path);

}  // namespace varek::clap_backing_bench
