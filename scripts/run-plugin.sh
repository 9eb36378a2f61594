#!/usr/bin/env bash
# Builds the plug-in, installs the VST3 and LV2 bundles into the user's
# plug-in folders and starts the Standalone app.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DTYMBA_BUILD_TESTS=OFF -DTYMBA_BUILD_BENCH=OFF
cmake --build build/release --target Tymba_VST3 Tymba_LV2 Tymba_Standalone

artefacts=build/release/Tymba_artefacts/Release
mkdir -p "$HOME/.vst3" "$HOME/.lv2"
rm -rf "$HOME/.vst3/QuonTymba2.vst3" "$HOME/.lv2/QuonTymba2.lv2"
cp -r "$artefacts/VST3/QuonTymba2.vst3" "$HOME/.vst3/"
cp -r "$artefacts/LV2/QuonTymba2.lv2" "$HOME/.lv2/"
echo "Installed $HOME/.vst3/QuonTymba2.vst3 and $HOME/.lv2/QuonTymba2.lv2"

exec "$artefacts/Standalone/QuonTymba2" "$@"
