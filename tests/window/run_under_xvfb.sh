#!/bin/sh
# Runs a window test program on a private X server, with a configuration
# folder of its own (XDG_CONFIG_HOME), so that windows the tests leave behind
# are remembered there and never in the user's. With --window-manager,
# openbox manages the server's windows while the program runs.
# Fails when Xvfb or xdotool, or openbox when asked for, is not installed
# (scripts/install-deps.sh installs them).
manager=
if [ "$1" = "--window-manager" ]; then
  manager=openbox
  shift
fi
for tool in xvfb-run xdotool $manager; do
  command -v "$tool" >/dev/null 2>&1 || { echo "$tool not installed (scripts/install-deps.sh)"; exit 1; }
done
config=$(mktemp -d)
trap 'rm -rf "$config"' EXIT
XDG_CONFIG_HOME=$config QUIRE_TEST_MANAGER=$manager \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
    if [ -n "$QUIRE_TEST_MANAGER" ]; then
      "$QUIRE_TEST_MANAGER" --sm-disable >/dev/null 2>&1 &
      manager=$!
    fi
    "$@"
    status=$?
    [ -z "$QUIRE_TEST_MANAGER" ] || kill "$manager"
    exit $status
  ' sh "$@"
