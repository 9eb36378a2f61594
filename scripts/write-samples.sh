#!/usr/bin/env bash
# Writes every factory sample as a WAV file into a folder (default:
# factory-samples/ in the repository), to listen to them. The same generator
# writes the files that the build embeds, so these are the embedded sounds.
set -euo pipefail
out="$(realpath -m "${1:-$(dirname "$0")/../factory-samples}")"
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build/samples -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTYMBA_BUILD_PLUGINS=OFF -DTYMBA_BUILD_TESTS=OFF -DTYMBA_BUILD_BENCH=OFF > /dev/null
cmake --build build/samples --target tymba_resource_generator
build/samples/tymba_resource_generator "$out" --samples-only
echo "Wrote $(find "$out" -maxdepth 1 -name '*.wav' | wc -l) samples to $out"
