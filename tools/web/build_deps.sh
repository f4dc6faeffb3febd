#!/usr/bin/env bash
# Builds the libraries of the browser build with Debian's emscripten, from Debian's
# source packages, into a prefix kept outside the clone:
#
#   ${ESCAPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-web}/deps-<key>/
#
# <key> is a hash of the source packages' versions, emscripten's version and this
# script, so a second run (or a fresh clone on the same machine) reuses the prefix and
# a change to any of them builds a new one. Prints the prefix on its last line.
#
# Sources come through an apt configuration of our own (sources list, state and cache
# under the cache folder): the system's apt sources are not read or changed. Nothing is
# downloaded from anywhere but Debian's archive.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
cache="${ESCAPE_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/escape-web}"
jobs="${JOBS:-4}"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"  # emscripten's JS optimiser needs acorn from there
mkdir -p "$cache"

# Source package and the Debian release it is taken from ("bookworm" also searches
# bookworm-updates and bookworm-security). The archive no longer serves bookworm's
# libunibreak 1.1 tarball; the next release's keeps the same API.
release="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
sources=(
  "libsdl2 $release"
  "freetype $release"
  "harfbuzz $release"
  "libsdl2-image $release"
  "libsdl2-ttf $release"
  "libsdl2-mixer $release"
  "imgui $release"
  "libunibreak trixie"
)

# --- our own apt configuration --------------------------------------------------------
apt_dir="$cache/apt"
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/preferences.d" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
keyring=/usr/share/keyrings/debian-archive-keyring.gpg
{
  for suite in "$release" "$release-updates" trixie; do
    echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian $suite main"
  done
  echo "deb-src [signed-by=$keyring] http://deb.debian.org/debian-security $release-security main"
} >"$apt_dir/sources.list.tmp"
mv "$apt_dir/sources.list.tmp" "$apt_dir/sources.list"
apt_opts=(
  -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
  -o "Dir::Etc::Preferences=$apt_dir/preferences" -o "Dir::Etc::PreferencesParts=$apt_dir/preferences.d"
  -o "Dir::State=$apt_dir/state" -o "Dir::Cache=$apt_dir/cache" -o Debug::NoLocking=1
  -o "APT::Sandbox::User=$(id -un)"
)

exec 9>"$cache/lock"
flock 9  # one build at a time per cache folder

online=1
if ! apt-get "${apt_opts[@]}" -qq update >"$apt_dir/update.log" 2>&1; then
  online=0
  echo "web deps: cannot reach Debian's archive (see $apt_dir/update.log)" >&2
fi

# The newest version of source package $1 in Debian release $2 (and its -updates and
# -security suites), from our own source lists.
newest() {
  local best="" v suite
  while IFS='|' read -r _ v suite; do
    v="${v// /}"
    suite="$(echo "$suite" | awk '{print $2}')"
    suite="${suite%%/*}"
    case "$suite" in "$2" | "$2-updates" | "$2-security") ;; *) continue ;; esac
    if [ -z "$best" ] || dpkg --compare-versions "$v" gt "$best"; then best="$v"; fi
  done < <(apt-cache "${apt_opts[@]}" madison "$1" 2>/dev/null | grep ' Sources$' || true)
  echo "$best"
}

emcc_version="$(emcc --version | head -1)"
script_hash="$(sha256sum "$0" | cut -c1-16)"
json_version="$(dpkg-query -W -f='${Version}' nlohmann-json3-dev)"
pins=()
if [ "$online" = 1 ]; then
  for entry in "${sources[@]}"; do
    read -r pkg rel <<<"$entry"
    v="$(newest "$pkg" "$rel")"
    if [ -z "$v" ]; then
      echo "web deps: no source package $pkg in $rel" >&2
      exit 1
    fi
    pins+=("$pkg=$v")
  done
  key="$(printf '%s\n' "${pins[@]}" "nlohmann-json3-dev=$json_version" "$emcc_version" "$script_hash" | sha256sum | cut -c1-16)"
  prefix="$cache/deps-$key"
else
  # Offline: the newest complete prefix built by this same script, if any.
  prefix="$(ls -td "$cache"/deps-*/ 2>/dev/null | while read -r d; do
    [ -f "$d/.complete" ] && grep -qx "script $script_hash" "$d/.complete" && echo "${d%/}" && break
  done || true)"
  if [ -z "$prefix" ]; then
    echo "web deps: offline and nothing built before in $cache" >&2
    exit 1
  fi
  echo "web deps: offline, using $prefix" >&2
fi

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

echo "web deps: building ${pins[*]} into $prefix" >&2
work="$cache/work-$$"
stage="$prefix.tmp-$$"
trap 'rm -rf "$work" "$stage"' EXIT
rm -rf "$work" "$stage"
mkdir -p "$work/src" "$stage"

# --- sources ---------------------------------------------------------------------------
declare -A srcdir
for pin in "${pins[@]}"; do
  pkg="${pin%%=*}"
  ver="${pin#*=}"
  dl="$cache/src/$pkg-$ver"
  if [ ! -f "$dl/.fetched" ]; then
    rm -rf "$dl"
    mkdir -p "$dl"
    (cd "$dl" && apt-get "${apt_opts[@]}" -qq source --download-only "$pin" >/dev/null)
    touch "$dl/.fetched"
  fi
  dsc="$(ls "$dl"/*.dsc)"
  # Debian's patches applied. apt checked every file against the archive's signed index;
  # without debian-keyring dpkg-source only notes that it cannot check the uploader's key.
  dpkg-source -q -x "$dsc" "$work/src/$pkg" >"$work/unpack-$pkg.log" 2>&1 || { cat "$work/unpack-$pkg.log" >&2; exit 1; }
  srcdir[$pkg]="$work/src/$pkg"
done

export CFLAGS="-O2" CXXFLAGS="-O2"
cmake_common=(
  -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_INSTALL_PREFIX="$stage" -DCMAKE_PREFIX_PATH="$stage" -DCMAKE_FIND_ROOT_PATH="$stage"
  -DBUILD_SHARED_LIBS=OFF -DCMAKE_POSITION_INDEPENDENT_CODE=OFF
)
# Configures, builds and installs one CMake project: cmake_build NAME SOURCE_DIR OPTIONS...
cmake_build() {
  local name="$1" src="$2"
  shift 2
  echo "web deps: $name" >&2
  local b="$work/build-$name"
  if ! { emcmake cmake -S "$src" -B "$b" "${cmake_common[@]}" "$@" &&
    cmake --build "$b" -j "$jobs" && cmake --install "$b"; } >"$work/$name.log" 2>&1; then
    tail -40 "$work/$name.log" >&2
    echo "web deps: $name failed" >&2
    exit 1
  fi
}

cmake_build sdl2 "${srcdir[libsdl2]}" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cmake_build freetype "${srcdir[freetype]}" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cmake_build harfbuzz "${srcdir[harfbuzz]}" -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF \
  -DHB_HAVE_GLIB=OFF -DHB_HAVE_ICU=OFF -DHB_HAVE_GOBJECT=OFF
# PNG through stb_image, SVG through nanosvg (both inside SDL_image), PNG writing through miniz.
cmake_build sdl2-image "${srcdir[libsdl2-image]}" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
  -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_SVG=ON -DSDL2IMAGE_BMP=ON \
  -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_GIF=OFF -DSDL2IMAGE_JPG=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_LBM=OFF -DSDL2IMAGE_PCX=OFF \
  -DSDL2IMAGE_PNM=OFF -DSDL2IMAGE_QOI=OFF -DSDL2IMAGE_TGA=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_XCF=OFF \
  -DSDL2IMAGE_XPM=OFF -DSDL2IMAGE_XV=OFF
cmake_build sdl2-ttf "${srcdir[libsdl2-ttf]}" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON
# The game's sounds are WAV files: every other format is left out.
cmake_build sdl2-mixer "${srcdir[libsdl2-mixer]}" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_DEPS_SHARED=OFF \
  -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF \
  -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVE=ON

# libunibreak and Dear ImGui: a handful of sources each, built by a small CMake project.
ub="${srcdir[libunibreak]}/src"
ig="${srcdir[imgui]}"
mkdir -p "$work/small"
cat >"$work/small/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.16)
project(small C CXX)
find_package(SDL2 REQUIRED CONFIG)
set(ub_names unibreakbase unibreakdef linebreak linebreakdata linebreakdef eastasianwidthdef emojidef graphemebreak wordbreak)
set(ub_sources "")
foreach(n ${ub_names})
  if(EXISTS ${UB}/${n}.c)
    list(APPEND ub_sources ${UB}/${n}.c)
  endif()
endforeach()
add_library(unibreak STATIC ${ub_sources})
target_include_directories(unibreak PRIVATE ${UB})
add_library(imgui STATIC ${IG}/imgui.cpp ${IG}/imgui_draw.cpp ${IG}/imgui_tables.cpp ${IG}/imgui_widgets.cpp
  ${IG}/imgui_demo.cpp ${IG}/backends/imgui_impl_sdl.cpp ${IG}/backends/imgui_impl_sdlrenderer.cpp)
target_include_directories(imgui PRIVATE ${IG})
target_link_libraries(imgui PRIVATE SDL2::SDL2-static)
install(TARGETS unibreak imgui ARCHIVE DESTINATION lib)
file(GLOB ub_headers ${UB}/*.h)
list(FILTER ub_headers EXCLUDE REGEX "/test_[^/]*$")
install(FILES ${ub_headers} DESTINATION include)
file(GLOB ig_headers ${IG}/*.h)
install(FILES ${ig_headers} DESTINATION include/imgui)
install(FILES ${IG}/backends/imgui_impl_sdl.h ${IG}/backends/imgui_impl_sdlrenderer.h DESTINATION include/imgui/backends)
CMAKE
cmake_build small "$work/small" -DUB="$ub" -DIG="$ig"

# nlohmann/json is headers only: the same headers the desktop build uses.
cp -r /usr/include/nlohmann "$stage/include/"

{
  printf '%s\n' "${pins[@]}" "nlohmann-json3-dev=$json_version" "emcc $emcc_version"
  echo "script $script_hash"
} >"$stage/.complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "web deps: done" >&2
echo "$prefix"
