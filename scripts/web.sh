#!/usr/bin/env bash
# Builds, serves and tests Twinfall's web build.
#
#   scripts/web.sh [build]        the libraries (web/deps.sh), the icon renderer (native), the game
#                                 (cmake preset "web") and the site in build/web/site/
#   scripts/web.sh serve [PORT]   serves build/web/site/ on http://127.0.0.1:PORT/ (8080)
#   scripts/web.sh test           the browser tests (tests/web/run.mjs) in headless Chromium, with
#                                 the native game (built here) replaying the page's runs and a native
#                                 twinfall-board serving the site for the online board's tests
#   scripts/web.sh measure        download size, time to the first frame, frame times
#
# JOBS sets the build's parallel jobs (6). TWINFALL_WEB_APP=DIR puts the site together from an
# already built app folder (index.html, twinfall.js, .wasm, .data) instead of building the game.
set -euo pipefail

repo="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$repo"
jobs="${JOBS:-6}"
site="build/web/site"
app="${TWINFALL_WEB_APP:-build/web/app}"
native_build="build/web-native"

# Installs the Debian packages given, if any is missing.
need_packages() {
  scripts/install-deps.sh "$@"
}

# node and npm: Debian's packages, unless a node is already on the PATH.
need_node() {
  command -v node >/dev/null 2>&1 || need_packages nodejs
  command -v npm >/dev/null 2>&1 || need_packages npm
}

# puppeteer-core at the versions of tests/web/package-lock.json; it never downloads a browser.
need_test_modules() {
  need_node
  local stamp=tests/web/node_modules/.package-lock.json
  if [ ! -f "$stamp" ] || [ tests/web/package-lock.json -nt "$stamp" ]; then
    (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund)
  fi
}

need_chromium() {
  [ -x /usr/bin/chromium ] || need_packages chromium
}

# The native tools the site needs: the icon renderer, and the fonts cut down to the game's texts
# (the web build preloads them).
build_native() {
  if [ ! -f "$native_build/build.ninja" ]; then
    cmake -S . -B "$native_build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DTWINFALL_BUILD_TESTS=OFF -DTWINFALL_BUILD_BENCH=OFF >/dev/null
  fi
  local targets=(twinfall_icon)
  [ -n "${TWINFALL_WEB_APP:-}" ] || targets+=(twinfall_web_fonts)
  cmake --build "$native_build" --target "${targets[@]}" -j "$jobs"
}

# The native game and the online board beside them, for the browser tests (replays, the board)
build_native_game() {
  [ -f "$native_build/build.ninja" ] || build_native
  cmake --build "$native_build" --target twinfall twinfall-board -j "$jobs"
}

build_game() {
  [ -x web/deps.sh ] || { echo "web.sh: web/deps.sh is missing: it builds the game's libraries" >&2; exit 1; }
  local prefix
  prefix="$(web/deps.sh | tail -n 1)"
  [ -d "$prefix" ] || { echo "web.sh: web/deps.sh printed \"$prefix\", which is no folder" >&2; exit 1; }
  # The environment emcc needs for those libraries (its cache, node's modules).
  # shellcheck disable=SC1091
  [ -f "$prefix/env.sh" ] && source "$prefix/env.sh"
  cmake --preset web -DTWINFALL_WEB_DEPS="$prefix" -DTWINFALL_WEB_FONTS_DIR="$repo/$native_build/web-fonts"
  cmake --build --preset web -j "$jobs"
}

# The site: the game's files, the manifest, the icons, the service worker stamped with a hash of
# all of them, the sizes of the downloads in the page, and gzip copies of what compresses.
assemble_site() {
  local f
  for f in index.html twinfall.js twinfall.wasm twinfall.data; do
    [ -f "$app/$f" ] || { echo "web.sh: $app/$f is missing" >&2; exit 1; }
  done
  grep -q '/\*twinfall-sizes\*/' "$app/index.html" ||
    { echo "web.sh: $app/index.html was not made from web/shell.html" >&2; exit 1; }
  rm -rf "$site"
  mkdir -p "$site/icons"
  cp "$app"/twinfall.js "$app"/twinfall.wasm "$app"/twinfall.data web/manifest.webmanifest "$site/"
  local wasm_size data_size
  wasm_size=$(stat -c %s "$site/twinfall.wasm")
  data_size=$(stat -c %s "$site/twinfall.data")
  sed "s|/\*twinfall-sizes\*/|\"twinfall.wasm\": $wasm_size, \"twinfall.data\": $data_size|" "$app/index.html" \
    >"$site/index.html"

  local icon="$native_build/tools/twinfall_icon"
  "$icon" 180 "$site/icons/icon-180.png"
  "$icon" 192 "$site/icons/icon-192.png"
  "$icon" 512 "$site/icons/icon-512.png"

  local version
  version=$(cd "$site" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum | sha256sum | cut -c1-16)
  sed "s|'twinfall-sw-version'|'$version'|" web/sw.js >"$site/sw.js"

  for f in index.html twinfall.js twinfall.wasm twinfall.data sw.js manifest.webmanifest; do
    gzip -9 -n -k -f "$site/$f"
    # Kept only when it saves something.
    if [ "$(stat -c %s "$site/$f.gz")" -ge "$(stat -c %s "$site/$f")" ]; then rm "$site/$f.gz"; fi
  done
  echo "web.sh: site in $site (version $version):"
  (cd "$site" && find . -type f -printf '  %-28P %10s bytes\n' | sort)
}

command="${1:-build}"
case "$command" in
  build)
    need_packages cmake ninja-build gzip
    [ -n "${TWINFALL_WEB_APP:-}" ] || need_packages emscripten python3-fonttools fonts-noto-cjk fonts-dejavu-core
    build_native
    [ -n "${TWINFALL_WEB_APP:-}" ] || build_game
    assemble_site
    ;;
  serve)
    need_node
    [ -f "$site/index.html" ] || { echo "web.sh: no site yet: run scripts/web.sh first" >&2; exit 1; }
    exec node web/serve.mjs --root "$site" --port "${2:-8080}"
    ;;
  test)
    need_chromium
    need_test_modules
    [ -f "$site/index.html" ] || { echo "web.sh: no site yet: run scripts/web.sh first" >&2; exit 1; }
    # The native game, which must re-simulate the page's runs to the same summary.
    build_native_game
    exec node tests/web/run.mjs --site "$site" --native "$native_build/app/twinfall" \
      --board-server "$native_build/server/twinfall-board"
    ;;
  measure)
    need_chromium
    need_test_modules
    [ -f "$site/index.html" ] || { echo "web.sh: no site yet: run scripts/web.sh first" >&2; exit 1; }
    exec node tests/web/measure.mjs --site "$site"
    ;;
  *)
    echo "usage: scripts/web.sh [build | serve [PORT] | test | measure]" >&2
    exit 2
    ;;
esac
