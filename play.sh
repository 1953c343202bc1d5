#!/usr/bin/env bash
# Builds a Release build and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
tools/setup.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DQUILL_TESTS=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target quill9
exec build/release/bin/quill9 "$@"
