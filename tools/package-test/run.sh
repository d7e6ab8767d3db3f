#!/usr/bin/env bash
# Installs the Debian package on a clean Debian 12 as a user would, and takes it off again:
#
#   tools/package-test/run.sh [DEB]     (as root; DEB defaults to build/package/kestrion_*.deb,
#                                        which ./dev package makes)
#
# A debootstrap of bookworm (minbase: what apt needs and no more) is made once and kept in
# build/package-test/bookworm-base; every run copies it afresh, so the package always meets a
# system that has never seen it. Inside the copy: apt installs the .deb with the dependencies
# it names, the three programs answer --version from an empty folder, the manual pages are
# found, the window opens on a virtual display (a screenshot goes to build/package/window.png),
# so does the command of the menu entry, and then apt removes and purges the package and the
# file system is compared with the package's file list. A second round installs the package
# with dpkg alone and checks that installing created nothing that the list does not name.
#
# Every command is printed with its output (and kept in build/package/package-test.log); the
# lines that prove the point go to build/package/transcript.txt. It runs by hand, never in CI:
# it needs root, mounts and the Debian mirror.
set -euo pipefail
cd "$(dirname "$0")/../.."
ROOT=$(pwd)
OUT=$ROOT/build/package
CACHE=$ROOT/build/package-test
BASE=$CACHE/bookworm-base
CH=$CACHE/chroot
TRANSCRIPT=$OUT/transcript.txt

die() { echo "package-test: FAILED: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || die "run as root (debootstrap, chroot and mounts need it)"
DEB=${1:-}
if [ -z "$DEB" ]; then
  DEB=$(ls "$OUT"/kestrion_*.deb 2>/dev/null | tail -1 || true)
fi
[ -n "$DEB" ] && [ -f "$DEB" ] || die "no package: run ./dev package first, or name the .deb"
DEB=$(cd "$(dirname "$DEB")" && pwd)/$(basename "$DEB")
DEB_NAME=$(basename "$DEB")

mkdir -p "$OUT" "$CACHE"
exec > >(tee "$OUT/package-test.log") 2>&1
: >"$TRANSCRIPT"
# key LINE...: a line of the transcript (shown as it is written).
key() { printf '%s\n' "$@" | tee -a "$TRANSCRIPT"; }
# run CMD...: prints a command on the host and runs it.
run() { echo "+ $*"; "$@"; }

if ! command -v debootstrap >/dev/null 2>&1; then
  run apt-get update -qq
  run env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends debootstrap
fi

# The mirrors this machine's apt uses for bookworm, as "URI SUITE COMPONENTS..." lines: from
# one-line sources.list files and from deb822 .sources files (Types deb, not Enabled: no).
host_sources() {
  local f
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk '$1 == "deb" { i = 2; if ($i ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                       line = $i; for (j = i + 1; j <= NF; j++) line = line " " $j; print line }' "$f"
  done
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      { types = uris = suites = comps = ""; enabled = "yes"
        for (i = 1; i <= NF; i++) {
          if ($i ~ /^#/) continue
          split($i, kv, ":"); key = tolower(kv[1]); value = substr($i, length(kv[1]) + 2)
          gsub(/^[ \t]+|[ \t]+$/, "", value)
          if (key == "types") types = value; else if (key == "uris") uris = value
          else if (key == "suites") suites = value; else if (key == "components") comps = value
          else if (key == "enabled") enabled = tolower(value) }
        if (enabled == "no" || (" " types " ") !~ / deb /) next
        n = split(uris, u, " "); m = split(suites, s, " ")
        for (a = 1; a <= n; a++) for (b = 1; b <= m; b++) print u[a], s[b], comps }' "$f"
  done
}
mapfile -t SOURCES < <(host_sources | awk '$2 ~ /^bookworm(-updates|-security|\/updates)?$/')
MIRROR=$(printf '%s\n' "${SOURCES[@]}" | awk '$2 == "bookworm" { print $1; exit }')
[ -n "$MIRROR" ] || die "no bookworm entry in /etc/apt/sources.list or /etc/apt/sources.list.d"
echo "mirror: $MIRROR"
printf '  apt source: %s\n' "${SOURCES[@]}"

# The clean system, made once.
if [ ! -f "$BASE/.kestrion-base-complete" ]; then
  rm -rf --one-file-system "$BASE"
  run debootstrap --variant=minbase bookworm "$BASE" "$MIRROR"
  touch "$BASE/.kestrion-base-complete"
else
  echo "reusing the debootstrap in $BASE"
fi

# Unmounts whatever is mounted below the chroot, deepest first.
unmount_chroot() {
  local m
  for m in $(findmnt -rn -o TARGET | grep -F "$CH/" | sort -r); do
    umount "$m" 2>/dev/null || umount -l "$m"
  done
}
cleanup() {
  local status=$?
  echo "+ unmounting below $CH"
  unmount_chroot
  [ $status -eq 0 ] || echo "package-test: FAILED (status $status); the full output is in $OUT/package-test.log" >&2
}
trap cleanup EXIT

unmount_chroot
if findmnt -rn -o TARGET | grep -qF "$CH/"; then die "something is still mounted below $CH"; fi
rm -rf --one-file-system "$CH"
run cp -a "$BASE" "$CH"
rm -f "$CH/.kestrion-base-complete"
# The same mirrors as the machine, so the package meets the bookworm its build machine has.
printf 'deb %s\n' "${SOURCES[@]}" >"$CH/etc/apt/sources.list"
echo "+ cat $CH/etc/apt/sources.list"
cat "$CH/etc/apt/sources.list"
cp /etc/resolv.conf "$CH/etc/resolv.conf"
# No service starts inside the chroot.
printf '#!/bin/sh\nexit 101\n' >"$CH/usr/sbin/policy-rc.d"
chmod 755 "$CH/usr/sbin/policy-rc.d"
cp "$DEB" "$CH/root/$DEB_NAME"

run mount -t proc proc "$CH/proc"
run mount -t sysfs sysfs "$CH/sys"
run mount --rbind /dev "$CH/dev"
run mount --make-rslave "$CH/dev"

# chroot_sh CMD: runs CMD in the chroot with a clean environment (no DISPLAY, no
# QT_QPA_PLATFORM from this shell); in_chroot prints it first.
chroot_sh() {
  chroot "$CH" /usr/bin/env -i PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    HOME=/root LANG=C.UTF-8 TERM=dumb DEBIAN_FRONTEND=noninteractive /bin/bash -c "$1"
}
in_chroot() {
  echo "+ (chroot) $1"
  chroot_sh "$1"
}
# key_chroot CMD: the same, and the command with its output goes to the transcript too.
key_chroot() {
  local output
  echo "+ (chroot) $1"
  output=$(chroot_sh "$1" 2>&1) || { echo "$output"; die "$1"; }
  echo "$output"
  key "\$ $1" "$(sed 's/^/  /' <<<"$output")"
}
# key_log CMD PATTERN: runs CMD in the chroot, prints all it says and keeps in the transcript
# only the lines that match PATTERN.
key_log() {
  local output
  echo "+ (chroot) $1"
  output=$(chroot_sh "$1" 2>&1) || { echo "$output"; die "$1"; }
  echo "$output"
  key "\$ $1" "$(grep -E "$2" <<<"$output" | sed 's/^/  /')"
}

key "package: $DEB_NAME ($(du -h "$DEB" | cut -f1)), on a fresh debootstrap of Debian bookworm (minbase)"
in_chroot "cat /etc/debian_version"
in_chroot "apt-get update"

# Installing: apt resolves the dependencies the package names.
key_log "cd /root && apt install -y ./$DEB_NAME" \
  '^[0-9]+ upgraded, [0-9]+ newly installed|^(Unpacking|Setting up) kestrion '
key_chroot "dpkg-query -W -f='\${Package} \${Version} \${Status}\n' kestrion"
key_chroot "dpkg-query -W -f='\${Depends}\n' kestrion"

# The programs, from an empty folder with an empty HOME: everything they need is built in.
key_chroot "cd \$(mktemp -d) && export HOME=\$PWD && command -v kestrion && kestrion --version"
key_chroot "cd \$(mktemp -d) && export HOME=\$PWD && kestrion-dev --version && obcreate --version"
key_chroot "cd \$(mktemp -d) && export HOME=\$PWD && kestrion-dev perft 'rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1' 3"

# What the test itself needs, after the package, so that it cannot have lent the package a
# dependency that the package forgot.
in_chroot "apt-get install -y --no-install-recommends xvfb xauth xdotool x11-utils imagemagick man-db"
key_chroot "man -w kestrion kestrion-dev obcreate"
key_chroot "man 6 kestrion 2>/dev/null | sed -n '1,5p'"

# window-test CMD...: starts CMD on a virtual display from an empty folder, waits until one of
# its windows is mapped (checking every fifth of a second, for at most 30 seconds), names it,
# takes a screenshot of the whole screen to /tmp/window.png and ends the program.
cat >"$CH/root/window-test.sh" <<'EOF'
set -u
unset QT_QPA_PLATFORM
work=$(mktemp -d)
export HOME=$work
cd "$work"
"$@" >"$work/program.log" 2>&1 &
pid=$!
window=""
for _ in $(seq 150); do
  window=$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | head -1)
  [ -n "$window" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.2
done
if [ -z "$window" ]; then
  echo "no window from: $*"
  cat "$work/program.log"
  exit 1
fi
# A moment for the first paint before the screenshot.
sleep 1
echo "window $window of process $pid ($(readlink /proc/$pid/exe)): \"$(xdotool getwindowname "$window")\"," \
  "$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')"
import -window root /tmp/window.png
kill "$pid"
wait "$pid" 2>/dev/null
exit 0
EOF
XVFB="xvfb-run -a -s '-screen 0 1024x900x24'"
key_chroot "$XVFB bash /root/window-test.sh kestrion"
cp "$CH/tmp/window.png" "$OUT/window.png"
key "  screenshot: build/package/window.png ($(identify -format '%wx%h' "$OUT/window.png" 2>/dev/null || echo png))"

# The menu entry: its Exec line (field codes such as %f dropped) must start the program, and
# its Icon must name the installed icon.
key_chroot "grep -E '^(Exec|Icon)=' /usr/share/applications/kestrion.desktop"
key_chroot "test -f /usr/share/icons/hicolor/scalable/apps/\$(sed -n 's/^Icon=//p' /usr/share/applications/kestrion.desktop).svg && echo icon found"
EXEC=$(chroot_sh "sed -n 's/^Exec=//p' /usr/share/applications/kestrion.desktop | head -1 | sed 's/%[a-zA-Z]//g'")
key "menu entry's command: $EXEC"
key_chroot "$XVFB bash /root/window-test.sh $EXEC"

# The file system as dpkg sees it, less dpkg's and apt's own state, the logs, /tmp, root's home
# (where the checks keep their files) and man-db's cache (the pages "man" formatted and the
# index that man-db's trigger rebuilds whenever a package adds or drops a page).
SNAPSHOT="find / -xdev \\( -path /proc -o -path /sys -o -path /dev -o -path /run -o -path /tmp \
-o -path /root -o -path /var/lib/dpkg -o -path /var/lib/apt -o -path /var/cache/apt \
-o -path /var/cache/debconf -o -path /var/log -o -path /var/cache/man \\) -prune -o -print | LC_ALL=C sort"
# Paths of the list on standard input that still exist, less directories that another
# installed package owns.
LEFTOVERS='while read -r p; do [ "$p" = /. ] && continue; [ -e "$p" ] || [ -L "$p" ] || continue; if [ -d "$p" ] && dpkg-query -S "$p" >/dev/null 2>&1; then continue; fi; echo "$p"; done'
count() { if [ -z "$1" ]; then echo 0; else wc -l <<<"$1"; fi; }
# check VAR NAME COMMAND: runs COMMAND in the chroot, whose output is a list of offending
# paths; VAR gets their number, FAULTS the paths themselves.
check() {
  echo "+ (chroot) $3"
  local found
  found=$(chroot_sh "$3")
  [ -z "$found" ] || printf '%s:\n%s\n' "$2" "$found"
  FAULTS+=${found:+$'\n'$2: $found}
  printf -v "$1" '%s' "$(count "$found")"
}
FAULTS=""

# Round one: apt installed it, apt removes it.
in_chroot "dpkg -L kestrion | LC_ALL=C sort >/root/list.txt; $SNAPSHOT >/root/before-remove.txt"
listed=$(chroot_sh "grep -vc '^/\\.\$' /root/list.txt")
key_log "apt remove -y kestrion" '^Removing kestrion|[0-9]+ to remove'
in_chroot "$SNAPSHOT >/root/after-remove.txt"
key_chroot "dpkg-query -W kestrion 2>&1; echo \"dpkg's files for it: \$(ls /var/lib/dpkg/info | grep -c '^kestrion\\.')\""
check left "still there" "$LEFTOVERS </root/list.txt"
check appeared "appeared" "LC_ALL=C comm -13 /root/before-remove.txt /root/after-remove.txt"
check unlisted "went, not listed" \
  "LC_ALL=C comm -23 /root/before-remove.txt /root/after-remove.txt | LC_ALL=C comm -23 - /root/list.txt"
key "after apt remove: of the $listed paths that dpkg -L kestrion listed, $left remain (directories" \
  "  that other packages own not counted); $appeared paths appeared, $unlisted unlisted ones went"

# Round two: with the dependencies in place, installing and purging must change exactly the
# package's list, so no maintainer script or trigger made a file of its own.
in_chroot "$SNAPSHOT >/root/before-dpkg.txt"
key_log "dpkg -i /root/$DEB_NAME" 'kestrion'
in_chroot "$SNAPSHOT >/root/after-dpkg.txt; dpkg -L kestrion | LC_ALL=C sort >/root/list2.txt"
check made "made, not listed" \
  "LC_ALL=C comm -13 /root/before-dpkg.txt /root/after-dpkg.txt | LC_ALL=C comm -23 - /root/list2.txt"
key_log "apt purge -y kestrion" '^(Removing|Purging).*kestrion|[0-9]+ to remove'
in_chroot "$SNAPSHOT >/root/after-purge.txt"
check differ "differs after purge" "LC_ALL=C comm -3 /root/before-dpkg.txt /root/after-purge.txt"
key "after dpkg -i: $made paths outside the package's list; after apt purge: $differ paths differ" \
  "  from the file system before the install"

[ -z "$FAULTS" ] || die "files left behind or made outside the package:$FAULTS"
key "package test passed"
