#include <benchmark/benchmark.h>

#include <string_view>

#include "clap_backing_child.h"

int main(int argc, char** argv) {
    // A child the backing benchmarks start to measure a fresh process.
    if (argc == 3 && std::string_view(argv[1]) == varek::clap_backing_bench::FIRST_INSTANCE_FLAG)
        return varek::clap_backing_bench::run_first_instance_child(argv[2]);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
