#!/usr/bin/env bash
# Builds Memtally and runs every test. Installs, besides the build tools,
# python3-jsonschema and graphviz, which the tests of the JSON and DOT
# documents use, and Chromium, Java and the npm packages that the browser
# test of the --html pages uses; with them installed those tests must run,
# not skip.
#
#   MEMTALLY_WERROR   ON makes every compiler warning an error, as CI does
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh --browser python3-jsonschema graphviz
cmake -S . -B build ${MEMTALLY_WERROR:+"-DMEMTALLY_WERROR=$MEMTALLY_WERROR"}
cmake --build build -j "$(nproc)"
MEMTALLY_REQUIRE_DOCUMENT_TOOLS=1 \
  ctest --test-dir build --output-on-failure -j "$(nproc)"
