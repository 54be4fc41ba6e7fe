#!/bin/sh
# Runs a window test program on a private X server, with a configuration
# folder of its own (XDG_CONFIG_HOME) and a state folder (XDG_STATE_HOME),
# so that windows and places the tests leave behind are remembered there
# and never in the user's. With --window-manager,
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
XDG_CONFIG_HOME=$config XDG_STATE_HOME=$config/state QUIRE_TEST_MANAGER=$manager \
  xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" sh -c '
    if [ -n "$QUIRE_TEST_MANAGER" ]; then
      # A window mapped while the manager is still starting may never be
      # shown: the program starts once the manager has said it is running.
      started="$XDG_CONFIG_HOME/manager-started"
      "$QUIRE_TEST_MANAGER" --sm-disable --startup "touch $started" >/dev/null 2>&1 &
      manager=$!
      tries=0
      while [ ! -e "$started" ] && [ "$tries" -lt 200 ]; do
        sleep 0.1
        tries=$((tries + 1))
      done
    fi
    "$@"
    status=$?
    [ -z "$QUIRE_TEST_MANAGER" ] || kill "$manager"
    exit $status
  ' sh "$@"
