#!/usr/bin/env bash
# Builds the game's dependencies as static WebAssembly libraries with Debian's emscripten, from Debian's
# source packages: SDL2, FreeType, HarfBuzz, SDL2_ttf, SDL2_mixer (WAV only), SDL2_image (PNG through
# stb and miniz), Box2D, SQLite, fmt and spdlog, plus Debian's nlohmann-json headers.
#
# The result is a prefix in the user's cache, outside the clone, named after a hash of this script and
# of web/deps/, holding include/, lib/*.a, lib/cmake/twinfall-web-deps.cmake (IMPORTED targets with
# the desktop names) and env.sh (the environment emcc needs; source it before building the game).
# A finished prefix is reused; the path of the prefix is the last line of stdout. Build output goes
# to a log in the cache, whose tail is shown on failure.
#
# Usage: web/deps.sh
#   TWINFALL_CACHE_DIR  where the prefix is kept (default: ${XDG_CACHE_HOME:-~/.cache}/twinfall)
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
deps_dir=$here/deps
cache_root=${TWINFALL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/twinfall}

say() { echo "web/deps.sh: $*" >&2; }

# The key: this script and every file under web/deps/, names and contents.
key=$(
  cd "$here"
  { cat deps.sh; find deps -type f -print | LC_ALL=C sort | while IFS= read -r f; do
      printf '\n%s\n' "$f"; cat "$f"; done; } | sha256sum | cut -c1-16
)
prefix=$cache_root/web-deps-$key

if [ -f "$prefix/lib/cmake/twinfall-web-deps.cmake" ] && [ -f "$prefix/env.sh" ]; then
  echo "$prefix"
  exit 0
fi

# --- Debian packages -------------------------------------------------------------------------------
packages=(emscripten clang lld nodejs python3 dpkg-dev tcl cmake ninja-build make gcc libc6-dev
          nlohmann-json3-dev xz-utils debian-archive-keyring)
# Installed the way the game's own packages are; its words go to stderr, as all but the prefix do.
"$here/../scripts/install-deps.sh" "${packages[@]}" >&2

# --- Work folder, log, cleanup ---------------------------------------------------------------------
mkdir -p "$cache_root"
# Leftovers of interrupted runs (older than an hour, so that a run in progress is left alone).
find "$cache_root" -maxdepth 1 -name '.web-deps-*.tmp.*' -mmin +60 -exec rm -rf {} + 2>/dev/null || true
work=$(mktemp -d "$cache_root/.web-deps-$key.tmp.XXXXXX")
stage=$work/prefix
log=$work/build.log
failed_log=$cache_root/web-deps-$key.failed.log
pids=()
cleanup() {
  # An interrupted run stops its side-by-side builds and leaves no prefix behind.
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
fail() {
  say "failed: $*"
  cp "$log" "$failed_log" 2>/dev/null || true
  say "last lines of $failed_log:"
  tail -n 40 "$log" | cut -c1-300 >&2 || true
  exit 1
}
# Runs a step with its output in the log.
step() {
  local name=$1
  shift
  echo "=== $name: $*" >>"$log"
  "$@" >>"$log" 2>&1 || fail "$name"
}
: >"$log"
mkdir -p "$stage" "$work/src" "$work/build"
jobs=$(nproc)
start=$SECONDS

# --- emscripten's environment ----------------------------------------------------------------------
# emcc runs acorn from Debian's shared Node.js modules, and wants a cache it may write to: a copy of
# Debian's read-only one (prebuilt libc, libc++ and friends; the config freezes it) inside the prefix.
node_path=
for d in /usr/share/nodejs /usr/lib/nodejs /usr/share/javascript; do
  if [ -d "$d/acorn" ]; then node_path=$d; break; fi
done
[ -n "$node_path" ] || fail "no acorn module for Node.js (package node-acorn, a dependency of emscripten)"
system_cache=$(env -u EM_CACHE em-config CACHE 2>>"$log") || fail "em-config CACHE"
[ -f "$system_cache/sysroot_install.stamp" ] || fail "emscripten's cache $system_cache has no sysroot"
step "copy emscripten cache" cp -R "$system_cache" "$stage/emcache"
chmod -R u+w "$stage/emcache"
export EM_CACHE=$stage/emcache
export NODE_PATH=$node_path${NODE_PATH:+:$NODE_PATH}
em_version=$(emcc -dumpversion 2>>"$log") || fail "emcc -dumpversion"
say "emscripten $em_version, $jobs jobs, building in $work"

# --- Sources: Debian's source packages through a private apt configuration -------------------------
codename=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
[ -n "$codename" ] || fail "no VERSION_CODENAME in /etc/os-release"
apt_dir=$work/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
# deb-src lines for the mirror and suites (this release's) that the machine's own sources use.
python3 - "$codename" >"$apt_dir/sources.list" 2>>"$log" <<'EOF' || fail "reading the apt sources"
import glob, re, sys
codename = sys.argv[1]
lines = set()
def add(uri, suite, signed_by):
    if suite == codename or suite.startswith(codename + "-"):
        opt = f"[signed-by={signed_by}] " if signed_by else ""
        lines.add(f"deb-src {opt}{uri.rstrip('/')} {suite} main")
for path in sorted(glob.glob("/etc/apt/sources.list.d/*.sources")):
    for stanza in re.split(r"\n\s*\n", open(path).read()):
        fields = {}
        for line in stanza.splitlines():
            if line.startswith("#") or ":" not in line or line[0].isspace():
                continue
            k, v = line.split(":", 1)
            fields[k.strip().lower()] = v.strip()
        if "deb" not in fields.get("types", "").split() or fields.get("enabled", "yes") == "no":
            continue
        if "main" not in fields.get("components", "").split():
            continue
        for uri in fields.get("uris", "").split():
            for suite in fields.get("suites", "").split():
                add(uri, suite, fields.get("signed-by", ""))
for path in ["/etc/apt/sources.list"] + sorted(glob.glob("/etc/apt/sources.list.d/*.list")):
    try:
        text = open(path).read()
    except OSError:
        continue
    for line in text.splitlines():
        m = re.match(r"^\s*deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s+(.*)$", line)
        if not m or "main" not in m.group(4).split():
            continue
        sb = re.search(r"signed-by=(\S+?)[\s\]]", m.group(1) or "")
        add(m.group(2), m.group(3), sb.group(1) if sb else "")
if not lines:
    sys.exit(f"no Debian source for {codename} with component main in /etc/apt")
print("\n".join(sorted(lines)))
EOF
cat "$apt_dir/sources.list" >>"$log"
apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o Dir::Etc::SourceParts=/dev/null
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache" -o APT::Sandbox::User=root
          -o Debug::NoLocking=true)
step "apt-get update (private lists)" apt-get "${apt_opts[@]}" update
source_packages=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-mixer libsdl2-image box2d sqlite3 fmtlib spdlog)
(cd "$work/src" && step "apt-get source" apt-get "${apt_opts[@]}" source "${source_packages[@]}")
srcdir() {  # the extracted tree of a source package
  local d
  d=$(find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1)
  [ -n "$d" ] || fail "source of $1 not extracted"
  echo "$d"
}
src_sdl2=$(srcdir libsdl2)
src_freetype=$(srcdir freetype)
src_harfbuzz=$(srcdir harfbuzz)
src_ttf=$(srcdir libsdl2-ttf)
src_mixer=$(srcdir libsdl2-mixer)
src_image=$(srcdir libsdl2-image)
src_box2d=$(srcdir box2d)
src_sqlite=$(srcdir sqlite3)
src_fmt=$(srcdir fmtlib)
src_spdlog=$(srcdir spdlog)
(cd "$work/src" && ls -d ./*/ >>"$log")

# --- Builds ----------------------------------------------------------------------------------------
# Every library: -O2, exceptions on for C++ (the game throws), no threads, static only.
cmake_common=(-G Ninja -DCMAKE_BUILD_TYPE=Release
              "-DCMAKE_C_FLAGS_RELEASE=-O2 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG"
              -DCMAKE_CXX_FLAGS=-fexceptions -DCMAKE_EXE_LINKER_FLAGS=-fexceptions
              -DBUILD_SHARED_LIBS=OFF -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_FIND_ROOT_PATH="$stage"
              -DCMAKE_INSTALL_LIBDIR=lib -DCMAKE_INSTALL_INCLUDEDIR=include)
# Configures, builds and installs one CMake project: NAME SOURCE-DIR [CMAKE-ARGS...]. Own log.
cmake_lib() {
  local name=$1 src=$2
  shift 2
  local b=$work/build/$name
  {
    echo "=== $name: configure"
    emcmake cmake -S "$src" -B "$b" "${cmake_common[@]}" "$@" &&
      echo "=== $name: build" && cmake --build "$b" -j "$jobs" &&
      echo "=== $name: install" && cmake --install "$b"
  } >"$work/build/$name.log" 2>&1
}

sdl2_args=(-DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_TESTS=OFF -DSDL2_DISABLE_SDL2MAIN=ON
           -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF -DSDL_CCACHE=OFF -DSDL2_DISABLE_UNINSTALL=ON)
# SDL's ~160 configure checks each compile and link through emcc, wasm-ld and node: minutes on two
# cores. Their results under this emscripten are recorded in web/deps/sdl2-checks.cmake.
if [ "$em_version" = 3.1.6 ] && [ "$(basename "$src_sdl2")" = libsdl2-2.26.5+dfsg ]; then
  sdl2_args=(-C "$deps_dir/sdl2-checks.cmake" "${sdl2_args[@]}")
else
  say "SDL2's configure checks run in full (emscripten $em_version, $(basename "$src_sdl2")): slow"
fi

# The SQLite amalgamation, made by its own configure and make with the host compiler and tclsh.
sqlite_amalgamation() {
  local b=$work/build/sqlite
  mkdir -p "$b"
  (cd "$b" && env -u EM_CACHE CC=cc "$src_sqlite/configure" --disable-shared --disable-readline \
                 --disable-load-extension --disable-threadsafe --disable-tcl &&
     make -j "$jobs" sqlite3.c) >"$work/build/sqlite.log" 2>&1
}

# Independent builds side by side; each one's output in its own log, gathered in the main log.
say "building SDL2, FreeType, Box2D, fmt, spdlog and the SQLite amalgamation"
names=()
run_bg() { local name=$1; shift; "$@" & pids+=($!); names+=("$name"); }
run_bg sdl2 cmake_lib sdl2 "$src_sdl2" "${sdl2_args[@]}"
run_bg freetype cmake_lib freetype "$src_freetype" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
run_bg box2d cmake_lib box2d "$src_box2d" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF \
  -DBOX2D_BUILD_DOCS=OFF
fmt_and_spdlog() {
  cmake_lib fmt "$src_fmt" -DFMT_DOC=OFF -DFMT_TEST=OFF -DFMT_INSTALL=ON -DFMT_FUZZ=OFF &&
    cmake_lib spdlog "$src_spdlog" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
      -DSPDLOG_BUILD_TESTS=OFF -DSPDLOG_BUILD_BENCH=OFF -DSPDLOG_INSTALL=ON -Dfmt_DIR="$stage/lib/cmake/fmt"
}
run_bg fmt+spdlog fmt_and_spdlog
run_bg sqlite sqlite_amalgamation
failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done
for l in sdl2 freetype box2d fmt spdlog sqlite; do
  [ -f "$work/build/$l.log" ] && cat "$work/build/$l.log" >>"$log"
done
[ ${#failed[@]} -eq 0 ] || fail "${failed[*]}"
say "first libraries done after $((SECONDS - start)) s; building HarfBuzz, SQLite and the SDL satellites"

step "satellites: configure" emcmake cmake -S "$deps_dir" -B "$work/build/satellites" "${cmake_common[@]}" \
  -DHARFBUZZ_SRC="$src_harfbuzz" -DSQLITE_SRC="$work/build/sqlite" -DSDL2_TTF_SRC="$src_ttf" \
  -DSDL2_MIXER_SRC="$src_mixer" -DSDL2_IMAGE_SRC="$src_image" -DDEPS_PREFIX="$stage"
step "satellites: build" cmake --build "$work/build/satellites" -j "$jobs"
step "satellites: install" cmake --install "$work/build/satellites"

# nlohmann-json is header-only: Debian's installed headers and CMake config.
step "nlohmann-json headers" cp -R /usr/include/nlohmann "$stage/include/"
json_cmake=$(dpkg -L nlohmann-json3-dev | grep '/nlohmann_jsonConfig.cmake$' | head -n 1)
[ -n "$json_cmake" ] || fail "no nlohmann_jsonConfig.cmake in nlohmann-json3-dev"
mkdir -p "$stage/lib/cmake/nlohmann_json"
step "nlohmann-json cmake config" cp "$(dirname "$json_cmake")"/*.cmake "$stage/lib/cmake/nlohmann_json/"
# Debian's targets file points at /usr/include: make it point at this prefix.
sed -i 's#"/usr/include"#"${CMAKE_CURRENT_LIST_DIR}/../../../include"#' \
  "$stage/lib/cmake/nlohmann_json/nlohmann_jsonTargets.cmake"
if grep -q '/usr/include' "$stage/lib/cmake/nlohmann_json/nlohmann_jsonTargets.cmake"; then
  fail "nlohmann_jsonTargets.cmake still names /usr/include"
fi

# What the builds installed beside the libraries but nobody here uses (and that names the work folder).
rm -rf "$stage/bin" "$stage/share" "$stage/lib/pkgconfig" "$stage/lib/cmake/SDL2/sdl2-config.cmake"

# The targets file, the JS library functions SDL's web audio needs at the final link, and env.sh.
cp "$deps_dir/twinfall-web-deps.cmake" "$stage/lib/cmake/"
printf '["$autoResumeAudioContext", "$dynCall"]\n' >"$stage/lib/sdl2-library-funcs.json"
cat >"$stage/env.sh" <<EOF
# The environment emcc needs for the game's web build (written by web/deps.sh). Source it.
export TWINFALL_WEB_DEPS="$prefix"
export EM_CACHE="$prefix/emcache"
export NODE_PATH="$node_path\${NODE_PATH:+:\$NODE_PATH}"
EOF

for lib in SDL2 freetype harfbuzz SDL2_ttf SDL2_mixer SDL2_image box2d fmt spdlog sqlite3; do
  [ -f "$stage/lib/lib$lib.a" ] || fail "lib/lib$lib.a was not installed"
done

# --- Smoke check -----------------------------------------------------------------------------------
step "check: configure" emcmake cmake -S "$deps_dir/check" -B "$work/build/check" "${cmake_common[@]}" \
  -DDEPS_PREFIX="$stage"
step "check: build" cmake --build "$work/build/check" -j "$jobs"
check_out=$(node "$work/build/check/deps_check.js" 2>&1) || { echo "$check_out" >>"$log"; fail "smoke check"; }
echo "$check_out" >>"$log"
grep -qx 'deps ok' <<<"$check_out" || fail "smoke check did not print 'deps ok'"
say "smoke check: $(grep -v '^deps ok$' <<<"$check_out" | tr '\n' ' ')"

# --- Into place ------------------------------------------------------------------------------------
cp "$log" "$stage/build.log"
rm -rf "$prefix"
mv "$stage" "$prefix"
# Only the current key is kept.
find "$cache_root" -mindepth 1 -maxdepth 1 -name 'web-deps-*' ! -name "web-deps-$key" -exec rm -rf {} +
rm -f "$failed_log"
say "done in $((SECONDS - start)) s: deps ok"
echo "$prefix"
