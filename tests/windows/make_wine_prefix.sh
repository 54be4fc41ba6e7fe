#!/bin/sh
# make_wine_prefix.sh PREFIX TEMP_NAME
#
# Makes the wine prefix the Windows reader's tests run in, or brings it up
# to date, and points its Windows programs' temporary folder (TEMP, TMP) at
# C:\TEMP_NAME, a name that is not ASCII, so that every run of the tests
# takes such paths through the reader. The user's folders (Pictures and the
# others), which wine links to the home folder, become folders of the
# prefix, so that nothing a test saves lands outside the build.
set -eu
prefix=$1
temp_name=$2
# Wine keeps its server's folder in TMPDIR: in the prefix's own. The
# winemenubuilder makes no menus and icons of the prefix's shortcuts in the
# user's home.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="winemenubuilder.exe=d;mscoree,mshtml=" \
  LC_ALL=C.UTF-8 TMPDIR="$prefix/tmp"
mkdir -p "$prefix/tmp"
# Wine's services, which wineboot starts when they are not running, outlive
# it and hold whatever output it had: into a file, never the test runner's
# pipe, which would stay open (and the test unfinished) as long as they run.
log="$prefix/quire-prefix.log"
wineboot --init >"$log" 2>&1 </dev/null || { cat "$log"; exit 1; }
mkdir -p "$prefix/drive_c/$temp_name"
for folder in "$prefix"/drive_c/users/*/*; do
  if [ -L "$folder" ]; then
    rm "$folder"
    mkdir "$folder"
  fi
done
# regedit reads UTF-16 files, which carry any name whatever the locale.
registry="$prefix/quire-temp.reg"
printf 'Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Environment]\r\n"TEMP"="C:\\\\%s"\r\n"TMP"="C:\\\\%s"\r\n' \
  "$temp_name" "$temp_name" | iconv -f UTF-8 -t UTF-16 > "$registry"
wine regedit /S "$(winepath -w "$registry")" >>"$log" 2>&1 </dev/null || { cat "$log"; exit 1; }
echo "wine prefix $prefix: temporary folder C:\\$temp_name"
