#!/usr/bin/env bash
# Builds and runs every test: a release build (with the benchmarks built and
# run once briefly), an AddressSanitizer + UndefinedBehaviorSanitizer build and
# a ThreadSanitizer build, each under ctest; the sanitizer build also runs the
# state document's fuzzer for a minute and the WAV readers' fuzzer briefly.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

jobs=$(nproc)
run() {
    if [ -z "${DISPLAY:-}" ]; then
        xvfb-run -a -s "-screen 0 1280x1024x24" "$@"
    else
        "$@"
    fi
}

echo "== release build"
cmake -S . -B build/test-release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTYMBA_BUILD_PLUGINS=ON
cmake --build build/test-release
run ctest --test-dir build/test-release --output-on-failure -j "$jobs"
run build/test-release/bench/tymba_bench --benchmark_min_time=0.01

echo "== address + undefined behaviour sanitizers"
cmake -S . -B build/test-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTYMBA_SANITIZE=address,undefined -DTYMBA_BUILD_PLUGINS=OFF -DTYMBA_BUILD_BENCH=OFF \
      -DTYMBA_BUILD_FUZZ=ON
cmake --build build/test-asan --target tymba_tests tymba_state_fuzz tymba_wav_fuzz
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    run ctest --test-dir build/test-asan --output-on-failure -j "$jobs"

echo "== state document fuzzing (60 s)"
# New inputs go to the build's own corpus; the committed seeds are only read.
mkdir -p build/test-asan/fuzz/state-corpus build/test-asan/fuzz/state-artifacts
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp" \
    run build/test-asan/fuzz/tymba_state_fuzz -seed=1 -max_total_time=60 -timeout=20 -print_final_stats=1 \
        -dict=fuzz/state.dict -artifact_prefix=build/test-asan/fuzz/state-artifacts/ \
        build/test-asan/fuzz/state-corpus fuzz/corpus

echo "== WAV reader fuzzing (25 s)"
mkdir -p build/test-asan/fuzz/wav-corpus build/test-asan/fuzz/wav-artifacts
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    run build/test-asan/fuzz/tymba_wav_fuzz -seed=1 -max_total_time=25 -timeout=20 -max_len=65536 -print_final_stats=1 \
        -artifact_prefix=build/test-asan/fuzz/wav-artifacts/ \
        build/test-asan/fuzz/wav-corpus fuzz/wav-corpus

echo "== thread sanitizer"
cmake -S . -B build/test-tsan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
      -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
      -DTYMBA_SANITIZE=thread -DTYMBA_BUILD_PLUGINS=OFF -DTYMBA_BUILD_BENCH=OFF
cmake --build build/test-tsan --target tymba_tests
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/tests/tsan.supp" \
    run ctest --test-dir build/test-tsan --output-on-failure -j "$jobs"

echo "== all tests passed"
