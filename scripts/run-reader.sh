#!/usr/bin/env bash
# Opens the bundled demo issue, or the bare reader until the demo is built.
set -euo pipefail
build=${1:-build}
if [ -x "$build/quire-demo" ]; then exec "$build/quire-demo"; fi
exec "$build/quire"
