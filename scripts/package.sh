#!/usr/bin/env bash
# Builds the Debian package, checks its menu entry, metainfo and contents, installs it, plays a
# headless minute with the installed program, and removes it again.
# Usage: scripts/package.sh        (the package is left in build/package/twinfall_<version>_<arch>.deb)
#
# As root the package is installed into the machine with apt-get and removed afterwards, which must
# leave none of its files behind. Otherwise it is unpacked into a scratch folder with dpkg -x.
set -euo pipefail
cd "$(dirname "$0")/.."
build=build/package

# What building and checking the package needs on top of the game's own packages.
packages=(desktop-file-utils appstream lintian dpkg-dev help2man)
scripts/install-deps.sh
scripts/install-deps.sh "${packages[@]}"

step() { printf '\n== %s\n' "$*"; }

# Debian's hardening flags (stack protector, fortified functions, read-only relocations), without
# debugging information: the package carries a stripped program.
step "Building the package in $build"
eval "$(DEB_BUILD_MAINT_OPTIONS=hardening=+all DEB_CFLAGS_MAINT_STRIP=-g DEB_CXXFLAGS_MAINT_STRIP=-g \
        dpkg-buildflags --export=sh)"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_C_FLAGS="$CPPFLAGS $CFLAGS" -DCMAKE_CXX_FLAGS="$CPPFLAGS $CXXFLAGS" -DCMAKE_EXE_LINKER_FLAGS="$LDFLAGS" \
      -DTWINFALL_BUILD_TESTS=OFF -DTWINFALL_BUILD_BENCH=OFF -DTWINFALL_INSTALL_BINDIR=games >/dev/null
# Only what the package holds: the game, and its icons, man page and metainfo (not the level tools).
cmake --build "$build" --target twinfall twinfall_desktop_files
rm -f "$build"/twinfall_*.deb
(cd "$build" && cpack -G DEB)
deb=$(ls "$build"/twinfall_*.deb)

step "desktop-file-validate"
# It prints nothing when it finds nothing; any remark fails.
out=$(desktop-file-validate "$build"/packaging/*.desktop 2>&1) || { echo "$out"; exit 1; }
[ -z "$out" ] || { echo "$out"; echo "desktop-file-validate has remarks" >&2; exit 1; }
echo "$(cd "$build"/packaging && ls ./*.desktop): no error, no warning"

step "appstreamcli validate --no-net --strict"
# --strict fails on errors, warnings and infos alike; the addresses are not fetched (--no-net).
appstreamcli validate --no-net --strict "$build"/packaging/*.metainfo.xml

step "lintian"
# Errors and warnings fail; notes (I:) are shown.
lintian --fail-on error,warning --display-info "$deb"

step "dpkg -c"
dpkg -I "$deb" | sed -n 's/^ \(Package\|Version\|Depends\|Section\):/\1:/p'
dpkg -c "$deb"

play() {
  local program=$1 data
  "$program" --version
  data=$(mktemp -d)
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$program" --headless --seconds 60 --data-dir "$data"
  ls "$data" | grep -q . || { echo "the headless run kept no records in $data" >&2; exit 1; }
  rm -rf "$data"
}

if [ "$(id -u)" -eq 0 ]; then
  step "apt-get install ./$(basename "$deb")"
  export DEBIAN_FRONTEND=noninteractive
  apt-get install -y --no-install-recommends "./$deb"
  paths=$(dpkg-query -L twinfall | grep '^/')
  step "The installed program plays a headless minute"
  play /usr/games/twinfall
  step "apt-get remove twinfall"
  apt-get remove -y twinfall
  # Nothing of it may stay: no file, and no folder that no other package owns.
  left=$(for p in $paths; do
           if [ -f "$p" ] || [ -L "$p" ]; then echo "$p"
           elif [ -d "$p" ] && ! dpkg-query -S "$p" >/dev/null 2>&1; then echo "$p"; fi
         done)
  state=$(dpkg-query -W -f='${db:Status-Abbrev}' twinfall 2>/dev/null || true)
  # With no configuration files, removing leaves dpkg no record ("un" or none), not "rc".
  if [ -n "$left" ] || { [ -n "${state// /}" ] && [ "${state:0:2}" != "un" ]; }; then
    echo "left after removal: ${left:-no file} (dpkg status '$state')" >&2
    exit 1
  fi
  echo "removed: none of its $(echo "$paths" | wc -l) files and folders is left, and dpkg holds no trace of it"
else
  step "dpkg -x (not root: unpacked into a scratch folder)"
  root=$(mktemp -d)
  dpkg -x "$deb" "$root"
  step "The unpacked program plays a headless minute"
  play "$root/usr/games/twinfall"
  rm -rf "$root"
fi
step "Package checked: $deb"
