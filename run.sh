#!/usr/bin/env bash
# One entry point for a fresh Debian 12 machine: installs what is missing, builds, then plays or tests.
#   ./run.sh play [game flags...]   build the release preset and start the game
#   ./run.sh test                   build and run the whole test suite through CTest, then the web page's
#                                   journeys in headless Chromium
#   ./run.sh web [--port N]         build the web page (WebAssembly) and serve it on 127.0.0.1
#   ./run.sh setup                  only install the Debian packages
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config git
  libsqlite3-dev nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libfontconfig-dev fonts-dejavu-core
  libcurl4-openssl-dev libcpp-httplib-dev libsodium-dev libpq-dev postgresql
  clang libclang-rt-dev
  python3-aiosmtpd
  xvfb xauth xdg-utils
  file desktop-file-utils appstream
  emscripten dpkg-dev tcl python3 nodejs chromium
)

setup() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  # Debian's nodejs comes without npm (other builds of node carry their own): the web journeys need it.
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [[ $(id -u) -eq 0 ]] || sudo="sudo"
    $sudo apt-get update -q
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
}

build() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1" -j "$(nproc)"
}

# The web page: its libraries from Debian's sources (cached outside the clone), then the game with emscripten.
build_web() {
  local deps
  deps=$(tools/web/build_deps.sh)
  export PIZZERIA_WEB_DEPS=$deps NODE_PATH=/usr/share/nodejs
  cmake --preset web >/dev/null
  cmake --build --preset web -j "$(nproc)"
}

# The web page's journeys: puppeteer-core as package-lock.json pins it, driving Debian's chromium (no browser
# is downloaded), with the desktop game of the build folder given for the screenshots they are compared with
# and its pizzeria-services for the journey from another origin.
web_tests() {
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 PUPPETEER_SKIP_CHROME_DOWNLOAD=1 \
     PUPPETEER_SKIP_CHROME_HEADLESS_SHELL_DOWNLOAD=1 npm ci --no-audit --no-fund --ignore-scripts --loglevel=error)
  PIZZERIA_DESKTOP_GAME="$PWD/$1/src/app/pizzeria" PIZZERIA_SERVICES="$PWD/$1/server/pizzeria-services" \
    PIZZERIA_CHROMIUM=/usr/bin/chromium \
    node --test tests/web/journeys.test.mjs
}

cmd=${1:-play}
shift || true
case "$cmd" in
  setup) setup ;;
  play)
    setup
    build release
    exec ./build/release/src/app/pizzeria "$@"
    ;;
  test)
    setup
    preset=debug
    [[ "${CI:-}" == "true" ]] && preset=ci
    build "$preset"
    ctest --preset "$preset" -j "$(nproc)"
    build_web
    web_tests "build/$preset"
    ;;
  web)
    setup
    build_web
    exec python3 tools/web/serve.py "$@"
    ;;
  *) echo "usage: $0 play|test|web|setup" >&2; exit 2 ;;
esac
