#!/usr/bin/env bash
# check-web-reader.sh SITE_DIR: the web tests need the web reader built.
set -euo pipefail
site=${1:?usage: check-web-reader.sh SITE_DIR}
for file in index.html quire-page.css quire-page.js quire-stamp.js quire-run.js quire-embed.js quire-sw.js \
    quire.webmanifest quire-reading.css quire-reading.js quire-touch.js quire.js quire.wasm; do
  if [ ! -f "$site/$file" ]; then
    echo "no web reader in $site ($file is missing): make web builds it" >&2
    exit 1
  fi
done
