# Shared by the ThreadSanitizer scripts (sourced, not run: it is not
# executable, so run-tests passes it over). Each script builds a small
# program of its own from just the files it checks, since only those need
# the thread sanitizer.
#
# tsan_program <build folder> <program name> <label> <source>...
# Libraries the sources need beyond the test framework go in TSAN_LIBS.
tsan_program() {
  local out=$1 program=$2 label=$3
  shift 3
  mkdir -p "$out"

  local cxx=("${CXX:-c++}")
  if command -v ccache >/dev/null; then
    export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD}
    cxx=(ccache "${cxx[@]}")
  fi
  # -Wno-tsan: the queue package's memory fences are beyond what the sanitizer
  # models; the package keeps its own functions out of the instrumentation.
  # -Wno-psabi, as the CMake build: the wide-vector kernels pass vectors
  # only between functions of one instruction set.
  local flags=(-std=c++20 -O1 -g -fsanitize=thread -Wall -Wextra -Werror -Wno-tsan -Wno-psabi -Isrc -Itests)

  local objects=() pids=() source object pid
  for source in "$@"; do
    object="$out/${source//\//_}.o"
    objects+=("$object")
    "${cxx[@]}" "${flags[@]}" -c "$source" -o "$object" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid"; done
  # shellcheck disable=SC2086 # TSAN_LIBS is a list of linker words
  "${CXX:-c++}" -fsanitize=thread "${objects[@]}" -o "$out/$program" -lgtest_main -lgtest -pthread ${TSAN_LIBS:-}

  echo "tsan: $label"
  TSAN_OPTIONS="halt_on_error=1 suppressions=scripts/tests.d/tsan-suppressions.txt ${TSAN_OPTIONS:-}" \
    "$out/$program" --gtest_brief=1
}
