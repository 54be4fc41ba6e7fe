#!/bin/sh
# Runs a window test program on a private X server. Fails when Xvfb or
# xdotool is not installed (scripts/install-deps.sh installs them).
command -v xvfb-run >/dev/null 2>&1 || { echo "xvfb-run not installed (scripts/install-deps.sh)"; exit 1; }
command -v xdotool >/dev/null 2>&1 || { echo "xdotool not installed (scripts/install-deps.sh)"; exit 1; }
exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" "$@"
