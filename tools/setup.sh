#!/usr/bin/env bash
# Installs what the build and the tests need, once; quiet when nothing is missing.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: tools/setup.sh [--check]
Installs the Debian packages the build and the tests need, with apt-get (as root, or through
sudo), adding the i386 architecture first; prints nothing when nothing is missing, and each
package as it is fetched and set up otherwise.
  --check     install nothing: exit 0 when nothing is missing, else name it and exit 1
  -h, --help  this text
EOF
}
check=no
case ${1:-} in
  "") ;;
  --check) check=yes ;;
  -h | --help) usage; exit 0 ;;
  *) echo "tools/setup.sh: unknown option $1" >&2; usage >&2; exit 2 ;;
esac
[[ $# -le 1 ]] || { echo "tools/setup.sh: one option at most" >&2; usage >&2; exit 2; }

packages=(
  cmake ninja-build g++-mingw-w64-i686 g++-multilib gcc-multilib
  libgtest-dev:i386 libgmock-dev:i386 googletest libtomlplusplus-dev python3
  wine wine32:i386 valgrind libbenchmark-dev:i386 clang-14 libclang-rt-14-dev
  libc6-dbg:i386 lld-14 lld llvm-14 zip unzip git
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if [[ $check == yes ]]; then
  echo "missing: ${missing[*]} (tools/setup.sh installs them)"
  exit 1
fi

sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
echo "installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
dpkg --print-foreign-architectures | grep -qx i386 || $sudo dpkg --add-architecture i386
echo "  reading the package lists (apt-get update)"
$sudo apt-get update -qq
# apt's own lines, one a package as it is fetched and as it is set up, so that a long install
# shows where it is.
$sudo apt-get install -y --no-install-recommends "${missing[@]}" |
  sed -nu -E 's/^Get:[0-9]+ [^ ]+ [^ ]+ [^ ]+ ([^ ]+) .*/  fetching \1/p; s/^Setting up ([^ ]+) .*/  setting up \1/p'
