#!/usr/bin/env bash
# One entry point for building, running and testing. See README.md.
#   ./build.sh run [dorno7 options]   install, build, make the episode's game folder, play it
#   ./build.sh test                   install, build, run every test (and the fuzz targets)
#   ./build.sh asan                   the tests under ASan+UBSan
#   ./build.sh fuzz [SECONDS]         build and run every fuzz target (default 20 s each)
#   ./build.sh bench [filter]         build and run the benchmarks
#   ./build.sh deb                    the Debian package (build-deb/), checked by lintian,
#                                     desktop-file-validate and appstreamcli
#   ./build.sh deps                   only install the packages
set -euo pipefail
cd "$(dirname "$0")"

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libgl-dev libgl1-mesa-dri libegl-mesa0 mesa-utils
  libopenal-dev libopenal1 zlib1g-dev libogg-dev libvorbis-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev
  libssl-dev libfreetype-dev libpng-dev libcairo2-dev libjpeg62-turbo-dev
  libexpat1-dev fonts-dejavu-core
  xvfb xauth xdotool
  festival festvox-czech-machac festvox-czech-dita festvox-czech-ph festvox-us-slt-hts
  festvox-kallpc16k flite libdeflate-dev libassimp-dev
  libcurl4-openssl-dev libdw-dev libcpp-httplib-dev
)

# Only for ./build.sh deb.
DEB_PACKAGES=(debhelper dpkg-dev lintian desktop-file-utils appstream fakeroot)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing missing packages: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1 && { [ -t 0 ] || sudo -n true 2>/dev/null; }; then
      sudo="sudo"
    else
      echo "error: these Debian packages are missing and I can't install them without root or sudo:" >&2
      echo "  ${missing[*]}" >&2
      echo "Install them with: apt-get install ${missing[*]}" >&2
      exit 1
    fi
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
}

build_preset() {
  cmake --preset "$1" >/dev/null
  cmake --build --preset "$1"
}

run_fuzzers() {
  local seconds="${1:-20}"
  if ! command -v clang++-14 >/dev/null 2>&1; then
    echo "clang++-14 not found: fuzz targets skipped"
    return 0
  fi
  build_preset fuzz
  bash fuzz/run_all.sh build-fuzz "$seconds"
}

# dpkg-buildpackage leaves its results beside the source folder; they are
# moved into build-deb/ and checked there.
build_deb() {
  local out=build-deb name version
  name=$(dpkg-parsechangelog -S Source)
  version=$(dpkg-parsechangelog -S Version)
  rm -rf "$out" && mkdir -p "$out"
  dpkg-buildpackage -us -uc -b
  mv ../"${name}"_"${version}"_*.deb ../"${name}"_"${version}"_*.changes \
     ../"${name}"_"${version}"_*.buildinfo "$out"/
  ls ../"${name}"-dbgsym_"${version}"_*.deb >/dev/null 2>&1 && mv ../"${name}"-dbgsym_"${version}"_*.deb "$out"/
  local deb staged
  deb=$(ls "$out"/"${name}"_"${version}"_*.deb)
  staged="$out/root"
  dpkg-deb -x "$deb" "$staged"
  echo "== lintian"
  lintian --fail-on error --info "$out"/*.changes
  echo "== desktop-file-validate"
  desktop-file-validate "$staged"/usr/share/applications/*.desktop
  echo "== appstreamcli validate"
  appstreamcli validate --no-net "$staged"/usr/share/metainfo/*.metainfo.xml
  dh_clean
  echo "Debian package: $deb"
}

cmd="${1:-}"
shift || true
case "$cmd" in
  deps)
    install_packages
    ;;
  deb)
    install_packages "${DEB_PACKAGES[@]}"
    build_deb
    ;;
  run)
    install_packages
    build_preset release
    exec ./build/dorno7 build/game --windowed "$@"
    ;;
  test)
    install_packages
    build_preset release
    SDL_VIDEODRIVER=offscreen ctest --test-dir build --output-on-failure -j "$(nproc)"
    run_fuzzers "${TG_FUZZ_SECONDS:-20}"
    ;;
  asan)
    install_packages
    build_preset asan
    SDL_VIDEODRIVER=offscreen ctest --test-dir build-asan --output-on-failure -j "$(nproc)"
    ;;
  fuzz)
    install_packages
    run_fuzzers "${1:-20}"
    ;;
  bench)
    install_packages
    build_preset release
    for b in build/bench/*; do
      [ -x "$b" ] && [ -f "$b" ] || continue
      echo "== $b"
      "$b" ${1:+--benchmark_filter="$1"}
    done
    ;;
  *)
    sed -n '2,11p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
    ;;
esac
