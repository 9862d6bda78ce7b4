#!/usr/bin/env bash
# Builds the WebAssembly programs in build-web/: the page's module (site/dovrel.js and
# dovrel.wasm, with the page copied from web/site/) and the command-line programs for node
# (node/dovrel62.js, node/dovrel2.js). The C libraries the core links are built from Debian's
# source packages with emscripten into build-web/deps/, once. See web/README.md.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
out=$root/build-web
deps=$out/deps
mkdir -p "$out" "$deps/src" "$deps/headers"

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive

# The compiler, the header-only libraries, and apt-get source's tools.
packages=(emscripten cmake pkgconf make libfmt-dev libeigen3-dev libboost-dev dpkg-dev)
missing=()
# node runs the compiler: Debian's unless one is installed already.
command -v node >/dev/null || missing+=(nodejs)
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  $sudo apt-get update -qq
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Debian's emscripten with Debian's node: the compiler's own scripts find their modules here.
export NODE_PATH=/usr/share/nodejs

# Only these headers reach the compiler, never all of /usr/include, whose glibc headers would
# be taken for emscripten's.
ln -sfn /usr/include/boost "$deps/headers/boost"
ln -sfn /usr/include/fmt "$deps/headers/fmt"

# The source packages of the C libraries, through an apt configuration of our own that adds
# deb-src entries for the suites the system installs from.
apt_dir=$out/apt
apt_options=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
             -o "Dir::State::Lists=$apt_dir/lists" -o "Dir::Cache=$apt_dir/cache"
             -o "APT::Sandbox::User=$(id -un)")
fetch_source() {  # fetch_source PACKAGE: unpacks it into deps/src/PACKAGE/ once
  local package=$1
  [ -d "$deps/src/$package" ] && return
  if [ ! -f "$apt_dir/updated" ]; then
    mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    {
      # One-line entries of /etc/apt/sources.list and the deb822 files of sources.list.d.
      grep -hE '^[[:space:]]*deb[[:space:]]' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
        2>/dev/null | sed -E 's/^[[:space:]]*deb[[:space:]]/deb-src /' || true
      for file in /etc/apt/sources.list.d/*.sources; do
        [ -f "$file" ] || continue
        awk 'function flush() { if (types ~ /(^| )deb( |$)/ && enabled != "no")
               for (u in uris) for (s in suites) print "deb-src [signed-by=" key "] " uris[u] " " suites[s] " " components
             delete uris; delete suites; types = ""; components = ""; key = ""; enabled = "" }
             /^[[:space:]]*#/ { next }
             /^[[:space:]]*$/ { flush(); next }
             { field = tolower($1); sub(/:$/, "", field); $1 = ""; sub(/^ +/, "") }
             field == "types" { types = $0 }
             field == "uris" { split($0, uris, " ") }
             field == "suites" { split($0, suites, " ") }
             field == "components" { components = $0 }
             field == "signed-by" { key = $0 }
             field == "enabled" { enabled = tolower($0) }
             END { flush() }' "$file"
      done
    } | sed 's/\[signed-by=\] //' > "$apt_dir/sources.list"
    apt-get "${apt_options[@]}" update -qq
    touch "$apt_dir/updated"
  fi
  local work=$deps/src/$package.tmp
  rm -rf "$work" && mkdir -p "$work"
  # The newest version, or the release's where a mirror lacks the updates' sources.
  (cd "$work" && { apt-get "${apt_options[@]}" source -qq "$package" >/dev/null 2>&1 \
    || apt-get "${apt_options[@]}" source -qq "$package/$(. /etc/os-release && echo "$VERSION_CODENAME")" >/dev/null; })
  local unpacked
  unpacked=$(find "$work" -mindepth 1 -maxdepth 1 -type d | head -n1)
  mv "$unpacked" "$deps/src/$package"
  rm -rf "$work"
}

jobs=$(nproc)
emflags="-O2"
cmake_configure() {  # cmake_configure PACKAGE SOURCE-FOLDER [CMAKE OPTIONS]
  local package=$1 source=$2
  shift 2
  emcmake cmake -S "$source" -B "$deps/build/$package" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF -DCMAKE_C_FLAGS="$emflags" \
    -DCMAKE_PREFIX_PATH="$deps" -DCMAKE_FIND_ROOT_PATH="$deps" "$@" >/dev/null
}
cmake_install() {  # cmake_install PACKAGE
  cmake --build "$deps/build/$1" -j"$jobs" >/dev/null
  cmake --install "$deps/build/$1" >/dev/null
}

if [ ! -f "$deps/lib/libz.a" ]; then
  fetch_source zlib
  (cd "$deps/src/zlib" && CFLAGS="$emflags" emconfigure ./configure --static --prefix="$deps" >/dev/null \
    && emmake make -j"$jobs" libz.a >/dev/null && emmake make install >/dev/null)
fi
if [ ! -f "$deps/lib/libexpat.a" ]; then
  fetch_source expat
  cmake_configure expat "$deps/src/expat/expat" -DEXPAT_BUILD_TOOLS=OFF -DEXPAT_BUILD_EXAMPLES=OFF \
    -DEXPAT_BUILD_TESTS=OFF -DEXPAT_BUILD_DOCS=OFF -DEXPAT_SHARED_LIBS=OFF
  # Debian's security patches test "XML_DTD == 1", as its configure script defines it; CMake's
  # configuration defines it empty.
  sed -i -E 's/^#define (XML_DTD|XML_NS)$/#define \1 1/' "$deps/build/expat/expat_config.h"
  cmake_install expat
fi
if [ ! -f "$deps/lib/libzip.a" ]; then
  fetch_source libzip
  cmake_configure libzip "$deps/src/libzip" -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_OPENSSL=OFF \
    -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_COMMONCRYPTO=OFF -DENABLE_WINDOWS_CRYPTO=OFF \
    -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF \
    `# CMake cannot read type sizes out of WebAssembly objects: emscripten's, given` \
    -DHAVE_SIZEOF_OFF_T=TRUE -DSIZEOF_OFF_T=8 -DHAVE_SIZEOF_SIZE_T=TRUE -DSIZEOF_SIZE_T=4 \
    -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a"
  cmake_install libzip
fi
if [ ! -f "$deps/lib/libxlsxwriter.a" ]; then
  fetch_source libxlsxwriter
  cmake_configure libxlsxwriter "$deps/src/libxlsxwriter" -DUSE_SYSTEM_MINIZIP=OFF -DBUILD_TESTS=OFF -DBUILD_EXAMPLES=OFF \
    -DZLIB_INCLUDE_DIR="$deps/include" -DZLIB_LIBRARY="$deps/lib/libz.a"
  cmake_install libxlsxwriter
fi
if [ ! -f "$deps/lib/libcsv.a" ]; then
  fetch_source libcsv
  # A host its configure script knows, so that it does not try to run what it compiles.
  (cd "$deps/src/libcsv" && CFLAGS="$emflags" emconfigure ./configure --host=wasm32-unknown-none \
    --disable-shared --enable-static --prefix="$deps" >/dev/null && emmake make -j"$jobs" >/dev/null && emmake make install >/dev/null)
fi

# The programs, in Release.
emcmake cmake -S . -B "$out" -DCMAKE_BUILD_TYPE=Release -DDOVREL_BUILD_TESTS=OFF \
  -DDOVREL_WEB_DEPS="$deps" -DDOVREL_WEB_HEADERS="$deps/headers" >/dev/null
cmake --build "$out" -j"$jobs"

# The page beside the module.
if [ -d web/site ]; then
  cp web/site/* "$out/site/"
fi
if [ -f web/package.json ]; then
  npm ci --prefix web --no-audit --no-fund >/dev/null
  cp web/node_modules/plotly.js-dist-min/plotly.min.js "$out/site/"
fi
echo "built: $out/site (the page) and $out/node (dovrel62.js, dovrel2.js)"
