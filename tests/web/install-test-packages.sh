#!/usr/bin/env bash
# install-test-packages.sh DEST_DIR
#
# Installs the browser tests' npm packages (puppeteer-core, pngjs, axe-core) into
# DEST_DIR/node_modules from the committed package-lock.json, once for each
# version of the lock. No browser is downloaded: the test drives Debian's
# chromium.
set -euo pipefail

dest=${1:?usage: install-test-packages.sh DEST_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$dest"
if [ -d "$dest/node_modules" ] && cmp -s "$here/package-lock.json" "$dest/package-lock.json"; then
  exit 0
fi
cp "$here/package.json" "$here/package-lock.json" "$dest/"
cd "$dest"
npm ci --no-audit --no-fund --loglevel=error
