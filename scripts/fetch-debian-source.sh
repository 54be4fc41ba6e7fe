#!/usr/bin/env bash
# fetch-debian-source.sh PACKAGE CACHE_DIR
#
# Fetches and unpacks Debian's source package PACKAGE (patches applied) into
# CACHE_DIR/PACKAGE once, and prints the path of the unpacked tree; the
# version fetched is kept in CACHE_DIR/PACKAGE.version, and a line that
# names it for a build's report in CACHE_DIR/PACKAGE.built-from ("zlib
# 1:1.2.13.dfsg-1 (source)", with the newest version listed when that was
# not served). One CACHE_DIR serves
# any number of packages and builds, one fetch at a time. apt runs with a
# private configuration inside CACHE_DIR (its own deb-src list, package lists
# and download cache), so the machine's apt setup is never changed.
#
# The newest version the archives serve is fetched: a security update is
# sometimes listed but no longer served, and then the next older version is
# taken, quietly. Only when no version can be fetched are apt's messages
# shown.
set -euo pipefail

package=${1:?usage: fetch-debian-source.sh PACKAGE CACHE_DIR}
cache=${2:?usage: fetch-debian-source.sh PACKAGE CACHE_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)
exec 9> "$cache/.lock"
flock 9

# A tree unpacked before is used as it is (no network needed). Its name is
# kept relative to the cache, so a build folder can move.
unpacked="$cache/$package.tree"
if [ -s "$unpacked" ] && [ -d "$cache/$(cat "$unpacked")" ] && [ -s "$cache/$package.built-from" ]; then
  echo "$cache/$(cat "$unpacked")"
  exit 0
fi

apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# The main suite first: a security archive may list the release's own
# version too without serving it, and apt fetches from the first list that
# names a version.
"$here/debian-sources.sh" lines | sort -k2,2 |
  awk -v key="$keyring" '{ printf "deb-src [signed-by=%s] %s %s %s\n", key, $1, $2, $3 }' \
    > "$apt_dir/sources.list.new"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)

# The lists are read once an hour at most: the packages of one build share
# them.
if ! cmp -s "$apt_dir/sources.list.new" "$apt_dir/sources.list" ||
   [ -z "$(find "$apt_dir/lists.read" -mmin -60 2>/dev/null)" ]; then
  mv "$apt_dir/sources.list.new" "$apt_dir/sources.list"
  echo "fetch-debian-source: reading Debian's source lists" >&2
  apt-get "${apt_options[@]}" -qq update >&2
  touch "$apt_dir/lists.read"
else
  rm -f "$apt_dir/sources.list.new"
fi
mapfile -t versions < <(apt-cache "${apt_options[@]}" showsrc "$package" |
  awk '/^Version:/ { print $2 }' | sort -u -r -V)
if [ ${#versions[@]} -eq 0 ]; then
  echo "fetch-debian-source: no source package $package in Debian's lists" >&2
  exit 1
fi

work="$cache/$package"
# apt downloads as its own unprivileged user where it can write.
sandbox_user=$(apt-config shell user APT::Sandbox::User 2>/dev/null | sed -n "s/^user='\(.*\)'$/\1/p")
# A version that the security archive lists beside the main archive is
# fetched from the security archive's pool, where it may not be served: at
# last each archive is asked for its own version by suite.
mapfile -t suites < <("$here/debian-sources.sh" lines | awk '{ print $2 }' | sort -u)
requests=()
for version in "${versions[@]}"; do requests+=("$package=$version"); done
for suite in "${suites[@]}"; do requests+=("$package/$suite"); done
log="$cache/$package.log"
: > "$log"
for request in "${requests[@]}"; do
  rm -rf "$work" && mkdir -p "$work"
  if [ "$(id -u)" -eq 0 ] && [ -n "$sandbox_user" ] && id "$sandbox_user" >/dev/null 2>&1; then
    chown "$sandbox_user" "$work"
  fi
  echo "--- $request" >> "$log"
  if (cd "$work" && apt-get "${apt_options[@]}" -qq source "$request") >> "$log" 2>&1; then
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    dsc=$(find "$work" -mindepth 1 -maxdepth 1 -name '*.dsc' | head -n 1)
    if [ -n "$tree" ] && [ -n "$dsc" ]; then
      version=$(sed -n 's/^Version: *//p' "$dsc" | head -n 1)
      note=
      # (No semicolon: CMake reads the line as one item of a list.)
      [ "$version" = "${versions[0]}" ] || note=": ${versions[0]} is listed but not served"
      echo "$version" > "$cache/$package.version"
      echo "$package $version (source$note)" > "$cache/$package.built-from"
      echo "${tree#"$cache/"}" > "$unpacked"
      echo "fetch-debian-source: $package $version${note:+ (${note#: })}" >&2
      echo "$tree"
      exit 0
    fi
  fi
done
cat "$log" >&2
echo "fetch-debian-source: no version of $package could be fetched (the tries above are in $log)" >&2
exit 1
