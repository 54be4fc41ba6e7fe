#!/usr/bin/env bash
# fetch-debian-source.sh PACKAGE CACHE_DIR
#
# Fetches and unpacks Debian's source package PACKAGE (patches applied) into
# CACHE_DIR once, and prints the path of the unpacked tree. apt runs with a
# private configuration inside CACHE_DIR (its own deb-src list, package lists
# and download cache), so the machine's apt setup is never changed.
#
# The newest version of a security update is sometimes listed but no longer
# served; then the next older version is fetched instead.
set -euo pipefail

package=${1:?usage: fetch-debian-source.sh PACKAGE CACHE_DIR}
cache=${2:?usage: fetch-debian-source.sh PACKAGE CACHE_DIR}
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$cache"
cache=$(cd "$cache" && pwd)

# A tree unpacked before is used as it is (no network needed). Its name is
# kept relative to the cache, so a build folder can move.
unpacked="$cache/$package.tree"
if [ -s "$unpacked" ] && [ -d "$cache/$(cat "$unpacked")" ]; then
  echo "$cache/$(cat "$unpacked")"
  exit 0
fi

apt_dir="$cache/apt"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$cache/unpacked"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
# The main suite first: a security archive may list the release's own
# version too without serving it, and apt fetches from the first list that
# names a version.
"$here/debian-sources.sh" lines | sort -k2,2 |
  awk -v key="$keyring" '{ printf "deb-src [signed-by=%s] %s %s %s\n", key, $1, $2, $3 }' \
    > "$apt_dir/sources.list"
apt_options=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list"
  -o "Dir::Etc::SourceParts=-"
  -o "Dir::State::Lists=$apt_dir/lists"
  -o "Dir::Cache=$apt_dir/cache"
)

echo "fetch-debian-source: reading the source lists for $package" >&2
apt-get "${apt_options[@]}" -qq update >&2
mapfile -t versions < <(apt-cache "${apt_options[@]}" showsrc "$package" |
  awk '/^Version:/ { print $2 }' | sort -u -r -V)
if [ ${#versions[@]} -eq 0 ]; then
  echo "fetch-debian-source: no source package $package in Debian's lists" >&2
  exit 1
fi

work="$cache/unpacked"
# apt downloads as its own unprivileged user where it can write.
sandbox_user=$(apt-config shell user APT::Sandbox::User 2>/dev/null | sed -n "s/^user='\(.*\)'$/\1/p")
# A version that the security archive lists beside the main archive is
# fetched from the security archive's pool, where it may not be served: at
# last each archive is asked for its own version by suite.
mapfile -t suites < <("$here/debian-sources.sh" lines | awk '{ print $2 }' | sort -u)
requests=()
for version in "${versions[@]}"; do requests+=("$package=$version"); done
for suite in "${suites[@]}"; do requests+=("$package/$suite"); done
for request in "${requests[@]}"; do
  echo "fetch-debian-source: fetching $request" >&2
  rm -rf "$work" && mkdir -p "$work"
  if [ "$(id -u)" -eq 0 ] && [ -n "$sandbox_user" ] && id "$sandbox_user" >/dev/null 2>&1; then
    chown "$sandbox_user" "$work"
  fi
  if (cd "$work" && apt-get "${apt_options[@]}" -qq source "$request" >&2); then
    tree=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n 1)
    if [ -n "$tree" ]; then
      echo "${tree#"$cache/"}" > "$unpacked"
      echo "$tree"
      exit 0
    fi
  fi
  echo "fetch-debian-source: $request could not be fetched; trying the next" >&2
done
echo "fetch-debian-source: no version of $package could be fetched" >&2
exit 1
