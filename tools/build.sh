#!/usr/bin/env bash
# Configures and builds the trees named, each in its folder under build/, saying where it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

usage() {
  cat <<'EOF'
usage: tools/build.sh [-j N] [--quiet] [--configure-only] TREE...
Configures and builds each TREE in build/TREE, once tools/setup.sh has installed what it needs:
  shipped the shipped Velkarn.dll, its PDB and its package, built by clang, in build/win/clang
  win     the shipped tree first, then the fake game and the tests run under wine, with copies
          of the shipped files
  native  the plugin's logic and the simulated game, for the native tests (sanitizers)
  race    the native tests without the sanitizers, for the race detectors
Every few seconds it prints how far each build is ("build win: 120/345"), and in full what a
compiler or linker writes; --quiet prints only that.
  -j N      build N targets at once (default: VK_JOBS, or as many as ninja chooses)
  --quiet   no progress lines
  --configure-only  configure the trees that need it, build nothing
  -h, --help  this text
EOF
}
refuse() {
  echo "tools/build.sh: $1" >&2
  usage >&2
  exit 2
}

jobs=${VK_JOBS:-}
quiet=no
configure_only=no
trees=()
while [[ $# -gt 0 ]]; do
  case $1 in
    -h | --help) usage; exit 0 ;;
    -j) [[ ${2:-} =~ ^[1-9][0-9]*$ ]] || refuse "-j needs a number of jobs"; jobs=$2; shift ;;
    -j*) [[ ${1#-j} =~ ^[1-9][0-9]*$ ]] || refuse "-j needs a number of jobs"; jobs=${1#-j} ;;
    --quiet) quiet=yes ;;
    --configure-only) configure_only=yes ;;
    -*) refuse "unknown option $1" ;;
    shipped | win | native | race) trees+=("$1") ;;
    *) refuse "unknown tree $1" ;;
  esac
  shift
done
[[ ${#trees[@]} -gt 0 ]] || refuse "name at least one tree"

# The win tree takes the shipped DLL from the shipped tree, which is built first.
for i in "${!trees[@]}"; do
  [[ ${trees[i]} != win || " ${trees[*]:0:i} " == *" shipped "* ]] || trees[i]="shipped win"
done
read -ra trees <<<"${trees[*]}"

# The configure options and the folder of each tree: a new tree is one more line in each and in
# the list above.
configure_options() {
  case $1 in
    shipped) echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/clang-i686.cmake" ;;
    win) echo "-DCMAKE_TOOLCHAIN_FILE=$root/cmake/mingw-i686.cmake" ;;
    native) echo "-DCMAKE_CXX_COMPILER=clang++-14" ;;
    race) echo "-DVK_SANITIZE=OFF" ;;
  esac
}
folder() {
  case $1 in
    shipped) echo build/win/clang ;;
    *) echo "build/$1" ;;
  esac
}

# What the ninja of pid $ninja_pid runs now: the source each compile reads, or else the file a
# step writes, or else the step's command, relative to the source root.
running() {
  local pid step name names=()
  for pid in $(pgrep -P "$ninja_pid"); do
    mapfile -d '' -t step <"/proc/$pid/cmdline" 2>/dev/null || continue
    [[ ${step[1]:-} == -c ]] && step=("${step[2]:-}")
    if [[ " ${step[*]} " =~ \ -c\ ([^ ]+)\  ]] || [[ " ${step[*]} " =~ \ -o\ ([^ ]+)\  ]]; then
      name=${BASH_REMATCH[1]}
    else
      name=${step[*]:0:80}
    fi
    name=${name#"$root/"}
    # A folder of tests compiled at once (cmake/TestUnits.cmake) is named by its folder.
    [[ $name =~ /Unity/unity_(.+)_cxx\.cxx$ ]] && name="${BASH_REMATCH[1]}/*.cpp"
    names+=("$name")
  done
  local IFS=,
  echo "${names[*]}" | sed 's/,/, /g'
}

# Ninja's status lines, at most one every 5 seconds, and one at least every 10 while a step runs
# long, naming what still builds once the count has stood for 30 seconds; every other line as it
# comes.
progress() {
  local tree=$1 line="" part now last=$SECONDS moved=$SECONDS status="" rc steps idle=no
  while true; do
    rc=0
    IFS= read -r -t 2 part || rc=$?
    line+=$part
    if [[ $rc -gt 128 ]]; then
      if [[ $quiet == no && $((SECONDS - last)) -ge 10 ]]; then
        steps=""
        [[ $((SECONDS - moved)) -lt 30 ]] || steps=$(running)
        echo "  build $tree: ${status:-starting}, still building ($((SECONDS - start)) s)${steps:+: $steps}"
        last=$SECONDS
      fi
      continue
    fi
    [[ $rc -eq 0 || -n $line ]] || break
    if [[ $line =~ ^\[([0-9]+/[0-9]+)\]\  ]]; then
      status=${BASH_REMATCH[1]}
      moved=$SECONDS
      now=$SECONDS
      if [[ $quiet == no && $((now - last)) -ge 5 ]]; then
        echo "  build $tree: $status"
        last=$now
      fi
    elif [[ $line == "ninja: no work to do." ]]; then
      idle=yes
    elif [[ $line != "ninja: Entering directory"* && $line != "-- "* ]]; then
      echo "$line"
    fi
    line=""
    [[ $rc -eq 0 ]] || break
  done
  [[ $quiet == yes ]] && return
  if [[ $idle == yes ]]; then
    echo "  build $tree: up to date"
  elif [[ -n $status ]]; then
    echo "  build $tree: $status"
  fi
}

# A build folder copied with the tree (cp -a) still names the first tree's sources, scripts and
# prefix in what it generated, and its build.ninja would have it skip configuring: any build
# folder configured for another tree, or moved, is removed and configured anew.
forget_other_trees() {
  local cache home folder
  for cache in "$root"/build/*/CMakeCache.txt "$root/$(folder shipped)/CMakeCache.txt"; do
    [[ -f $cache ]] || continue
    home=$(sed -n 's/^CMAKE_HOME_DIRECTORY:INTERNAL=//p' "$cache")
    folder=$(sed -n 's/^CMAKE_CACHEFILE_DIR:INTERNAL=//p' "$cache")
    [[ $(realpath -m -- "$home") == $(realpath -- "$root") &&
      $(realpath -m -- "$folder") == $(realpath -- "${cache%/*}") ]] && continue
    echo "tools/build.sh: ${cache%/*} was configured for ${home@Q}; configuring it anew"
    rm -rf -- "${cache%/*}"
  done
}

forget_other_trees
# Installing is a step of its own (tools/setup.sh, which tools/test.sh and tools/demo.sh run first).
missing=$("$root/tools/setup.sh" --check) || {
  echo "tools/build.sh: $missing" >&2
  exit 1
}
cd "$root"
mkdir -p build
for tree in "${trees[@]}"; do
  start=$SECONDS
  dir=$(folder "$tree")
  options=$(configure_options "$tree")
  # A tree configured with other options (another compiler, say) is configured anew.
  if [[ ! -f $dir/build.ninja || $(cat "build/.configure-$tree.options" 2>/dev/null) != "$options" ]]
  then
    [[ $quiet == yes ]] || echo "  build $tree: configuring"
    fresh=()
    [[ ! -f $dir/CMakeCache.txt ]] || fresh=(--fresh)
    # shellcheck disable=SC2086
    cmake "${fresh[@]}" -S . -B "$dir" -G Ninja $options >"build/.configure-$tree.log" 2>&1 ||
      { cat "build/.configure-$tree.log"; echo "  build $tree: configuring FAILED"; exit 1; }
    echo "$options" >"build/.configure-$tree.options"
  fi
  [[ $configure_only == no ]] || continue
  exec {steps}< <(NINJA_STATUS="[%f/%t] " exec ninja -C "$dir" ${jobs:+-j "$jobs"})
  ninja_pid=$!
  progress "$tree" <&"$steps"
  exec {steps}<&-
  if ! wait "$ninja_pid"; then
    echo "  build $tree: FAILED"
    exit 1
  fi
done
