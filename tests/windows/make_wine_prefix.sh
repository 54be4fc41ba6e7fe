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
# Wine keeps its server's folder in TMPDIR: in the prefix's own.
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8 \
  TMPDIR="$prefix/tmp"
mkdir -p "$prefix/tmp"
wineboot --init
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
wine regedit /S "$(winepath -w "$registry")"
echo "wine prefix $prefix: temporary folder C:\\$temp_name"
