#!/usr/bin/env bash
# Installs what the build and the tests need, once; quiet when nothing is missing.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: tools/setup.sh
Installs the Debian packages the build and the tests need, with apt-get (as root, or through
sudo), adding the i386 architecture first; prints nothing when nothing is missing.
  -h, --help  this text
EOF
}
case ${1:-} in
  "") ;;
  -h | --help) usage; exit 0 ;;
  *) echo "tools/setup.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac

packages=(
  cmake ninja-build g++-mingw-w64-i686 g++-multilib gcc-multilib
  libgtest-dev:i386 libgmock-dev:i386 googletest libtomlplusplus-dev python3
  wine wine32:i386 valgrind libbenchmark-dev:i386 clang-14 libclang-rt-14-dev
  libc6-dbg:i386 lld-14 lld llvm-14 zip unzip
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
