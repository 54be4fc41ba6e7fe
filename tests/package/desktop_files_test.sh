#!/usr/bin/env bash
# The desktop files as a desktop reads them: the entry and the metainfo pass
# their validators (offline), and with the MIME type and the entry installed
# in a private XDG data folder, xdg-mime tells a bound issue by its stamp
# block, tells other programs apart, and names quire-open's entry for issues.
# usage: desktop_files_test.sh SOURCE_DIR BUILD_DIR
set -u
source=$1
build=$2
data="$source/data"
fail() { echo "FAILED: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli xdg-mime mimetype update-mime-database \
            update-desktop-database file; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done

desktop-file-validate "$data/org.example.quire.desktop" || fail "desktop-file-validate"
appstreamcli validate --no-net "$data/org.example.quire.metainfo.xml" || fail "appstreamcli validate"

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
share="$home/share"
mkdir -p "$share/mime/packages" "$share/applications" "$home/config"
# Only the private folder and Debian's own types; no desktop's own tools.
export XDG_DATA_HOME="$share" XDG_DATA_DIRS="$share:/usr/share" XDG_CONFIG_HOME="$home/config"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
cp "$data/quire-issue.xml" "$share/mime/packages/quire.xml"
cp "$data/org.example.quire.desktop" "$share/applications/"
update-mime-database "$share/mime" || fail "update-mime-database"
update-desktop-database "$share/applications" || fail "update-desktop-database"
printf 'This is a letter, not an issue.\n' > "$home/letter.txt"
check_type() {
  local file=$1 want=$2 have
  have=$(xdg-mime query filetype "$file" 2>&1)
  [ "$have" = "$want" ] || fail "xdg-mime query filetype $file: $have, want $want"
  echo "$file: $have"
}
check_type "$build/quire-demo" application/x-quire-issue
check_type "$build/quire-bind" application/x-executable
check_type "$home/letter.txt" text/plain
# The portable file, by its name and, under another name, by its header; it
# is no program, and file says nothing else.
check_type "$build/quire-demo.quire" application/x-quire-issue
cp "$build/quire-demo.quire" "$home/sent-issue"
check_type "$home/sent-issue" application/x-quire-issue
[ ! -x "$build/quire-demo.quire" ] || fail "quire-demo.quire is executable"
what=$(file -b "$build/quire-demo.quire")
case "$what" in *executable*|*ELF*|*PE32*) fail "file calls quire-demo.quire a program: $what" ;; esac
default=$(xdg-mime query default application/x-quire-issue)
[ "$default" = org.example.quire.desktop ] ||
  fail "xdg-mime query default application/x-quire-issue: '$default'"
echo "issues open with $default"
