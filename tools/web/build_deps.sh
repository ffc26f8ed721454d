#!/usr/bin/env bash
# Builds the web build's libraries (SDL2, FreeType, HarfBuzz, SDL2_ttf, SDL2_image and the SQLite amalgamation)
# from Debian's own source packages with emscripten, into a cache outside the clone keyed by the versions, so a
# second build reuses them. Prints the prefix they are installed under.
#   tools/web/build_deps.sh [--jobs N]
# The machine's apt setup is left as it is: the deb-src lines live in a private list made from its sources.
set -euo pipefail
jobs=$(( $(nproc) > 8 ? 8 : $(nproc) ))
while (($#)); do
  case "$1" in
    --jobs) jobs=$2; shift 2 ;;
    -h|--help) sed -n '2,6p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "build_deps.sh: unknown option $1" >&2; exit 2 ;;
  esac
done

export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}  # Debian's emcc finds its acorn module there
SOURCES=(libsdl2 freetype harfbuzz libsdl2-ttf libsdl2-image sqlite3)
REVISION=1  # raise when the recipe below changes

cache_root=${XDG_CACHE_HOME:-${HOME:-/var/tmp}/.cache}/pizzeria-web
apt_dir=$cache_root/apt
mkdir -p "$apt_dir/lists/partial" "$apt_dir/archives/partial"

# deb-src lines from the machine's own deb822 and one-line sources, in a private list.
private_list=$apt_dir/sources.list
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e $f ]] || continue
    awk 'BEGIN{RS=""; FS="\n"} {
      uris=""; suites=""; comps=""; signed=""; isdeb=0
      for (i = 1; i <= NF; i++) {
        if ($i ~ /^Types:/ && $i ~ /deb/) isdeb=1
        if ($i ~ /^URIs:/) { uris=$i; sub(/^URIs:[ \t]*/, "", uris) }
        if ($i ~ /^Suites:/) { suites=$i; sub(/^Suites:[ \t]*/, "", suites) }
        if ($i ~ /^Components:/) { comps=$i; sub(/^Components:[ \t]*/, "", comps) }
        if ($i ~ /^Signed-By:/) { signed=$i; sub(/^Signed-By:[ \t]*/, "", signed) }
      }
      if (!isdeb || uris == "") next
      n = split(suites, s, /[ \t]+/)
      for (j = 1; j <= n; j++) {
        opt = signed != "" ? "[signed-by=" signed "] " : ""
        print "deb-src " opt uris " " s[j] " " comps
      }
    }' "$f"
  done
  if [[ -f /etc/apt/sources.list ]]; then
    grep -E '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
  fi
} | grep -E 'debian' | sort -u > "$private_list"

apt_opts=(-o "Dir::Etc::SourceList=$private_list" -o "Dir::Etc::SourceParts=/dev/null"
          -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache::Archives=$apt_dir/archives"
          -o "Dir::Cache::pkgcache=" -o "Dir::Cache::srcpkgcache=" -o "APT::Sandbox::User=root")
if [[ ! -e $apt_dir/lists/.updated ]] || [[ $(find "$apt_dir/lists/.updated" -mmin +1440 2>/dev/null) ]]; then
  apt-get "${apt_opts[@]}" update -q >&2
  touch "$apt_dir/lists/.updated"
fi

# The key: emscripten's version, each source package's version and this recipe's revision.
key="em$(dpkg-query -W -f='${Version}' emscripten 2>/dev/null || echo none)"
declare -A version
for src in "${SOURCES[@]}"; do
  v=$(apt-cache "${apt_opts[@]}" showsrc "$src" 2>/dev/null | awk '/^Version:/{print $2}' | sort -V | tail -1)
  [[ -n $v ]] || { echo "build_deps.sh: no Debian source for $src" >&2; exit 1; }
  version[$src]=$v
  key+="-$src$v"
done
key=$(printf '%s-r%s' "$key" "$REVISION" | sha256sum | cut -c1-16)
prefix=$cache_root/deps-$key
if [[ -f $prefix/.complete ]]; then
  echo "$prefix"
  exit 0
fi

work=$cache_root/work-$key
rm -rf "$work" "$prefix"
mkdir -p "$work" "$prefix"
cd "$work"
for src in "${SOURCES[@]}"; do
  mkdir -p "$src" && (cd "$src" && apt-get "${apt_opts[@]}" source -q "$src=${version[$src]}" >&2)
done
dir_of() { find "$work/$1" -mindepth 1 -maxdepth 1 -type d | head -1; }

cm() {  # cm SOURCE_DIR BUILD_DIR [cmake options...]
  local s=$1 b=$2; shift 2
  emcmake cmake -S "$s" -B "$b" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$b" -j "$jobs" >&2
  cmake --install "$b" >&2
}

cm "$(dir_of libsdl2)" build-sdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
cm "$(dir_of freetype)" build-freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
   -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
cm "$(dir_of harfbuzz)" build-harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_BUILD_SUBSET=OFF -DHB_HAVE_GLIB=OFF \
   -DHB_HAVE_ICU=OFF -DHB_BUILD_UTILS=OFF -DHB_HAVE_GOBJECT=OFF
cm "$(dir_of libsdl2-ttf)" build-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF \
   -DSDL2TTF_INSTALL=ON -DSDL2_DIR="$prefix/lib/cmake/SDL2"
cm "$(dir_of libsdl2-image)" build-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_DEPS_SHARED=OFF \
   -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_PNG=ON -DSDL2IMAGE_JPG=ON -DSDL2IMAGE_PNG_SAVE=ON -DSDL2IMAGE_JPG_SAVE=ON \
   -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_INSTALL=ON \
   -DSDL2_DIR="$prefix/lib/cmake/SDL2"

# SQLite: the one-file amalgamation made by its own makefile, then compiled here.
(cd "$(dir_of sqlite3)" && mkdir -p bld && cd bld && ../configure -q >&2 && make -j "$jobs" sqlite3.c >&2 \
   && mkdir -p "$prefix/include" "$prefix/lib" && cp sqlite3.c sqlite3.h sqlite3ext.h "$prefix/include/" \
   && emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -c sqlite3.c -o sqlite3.o \
   && emar rcs "$prefix/lib/libsqlite3.a" sqlite3.o)

# The headers only: nlohmann-json as Debian installs it.
mkdir -p "$prefix/include"
cp -r /usr/include/nlohmann "$prefix/include/"
[[ -d /usr/share/cmake/nlohmann_json ]] && mkdir -p "$prefix/share/cmake" && cp -r /usr/share/cmake/nlohmann_json "$prefix/share/cmake/"

printf '%s\n' "${SOURCES[@]/%/}" | while read -r s; do echo "$s ${version[$s]}"; done > "$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
echo "$prefix"
