#!/usr/bin/env bash
# Checks how the build record names the source (cmake/source-commit.sh): the commit of a clean
# checkout, marked when any file git does not ignore differs from it, and no commit for a tree
# that is not a checkout of its own, even one unpacked inside another checkout; a checkout git
# cannot read stops the build. Usage: check-source-commit.sh SOURCE_DIR
set -euo pipefail
[[ $# -eq 1 && -x $1/cmake/source-commit.sh ]] || {
  echo "usage: check-source-commit.sh SOURCE_DIR (the tree that holds cmake/source-commit.sh)" >&2
  exit 2
}
name=$(realpath "$1")/cmake/source-commit.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() {
  echo "FAILED: $*"
  status=1
}

# A checkout of one commit: a tracked source, an ignored build folder.
repo=$work/repo
git init -q "$repo"
git -C "$repo" config user.email build@example.invalid
git -C "$repo" config user.name build
echo "int x;" >"$repo/a.cpp"
echo "/build/" >"$repo/.gitignore"
git -C "$repo" add -A
git -C "$repo" commit -q -m one
commit=$(git -C "$repo" rev-parse HEAD)
reset() { git -C "$repo" reset -q --hard && git -C "$repo" clean -qfdx; }

# "what is done to the checkout => what the record says", a line each.
cases=(
  ": => $commit"
  "mkdir -p build && touch build/Velkarn.dll => $commit"
  "echo 'int y;' >a.cpp => $commit with uncommitted changes"
  "touch new.cpp => $commit with uncommitted changes"
  "rm a.cpp => $commit with uncommitted changes"
  "echo 'int y;' >a.cpp && git add a.cpp => $commit with uncommitted changes"
  "chmod +x a.cpp => $commit with uncommitted changes"
  "GIT_DIR=$work/other/.git => $commit"
)
git init -q "$work/other"
for c in "${cases[@]}"; do
  step=${c%% => *} expected=${c#* => }
  reset
  got=$(cd "$repo" && if [[ $step == GIT_DIR=* ]]; then
    GIT_DIR=${step#GIT_DIR=} "$name" .
  else
    eval "$step" && "$name" .
  fi) || got="(exit $?)"
  [[ $got == "$expected" ]] || fail "after '$step': '$got', not '$expected'"
done

# A tree unpacked inside the checkout, and one with no git at all above it.
reset
mkdir -p "$repo/build/unpacked"
cp "$repo/a.cpp" "$repo/build/unpacked/"
mkdir "$work/plain"
for tree in "$repo/build/unpacked" "$work/plain"; do
  got=$("$name" "$tree") || got="(exit $?)"
  [[ $got == "not a git checkout" ]] || fail "the tree $tree: '$got', not 'not a git checkout'"
done
git init -q "$work/empty"
got=$("$name" "$work/empty") || got="(exit $?)"
[[ $got == "a git checkout with no commit yet" ]] || fail "a checkout with no commit: '$got'"
# A checkout owned by another user (a mounted folder) is named all the same: git refuses such a
# repository unless told, and the build would stop. Only root can hand the tree to another user.
if [[ $(id -u) -eq 0 ]]; then
  reset
  cp -a "$repo" "$work/foreign"
  chown -R 65534:65534 "$work/foreign"
  got=$("$name" "$work/foreign" 2>&1) || got="(exit $?) $got"
  [[ $got == "$commit" ]] || fail "a checkout of another user: '$got', not '$commit'"
fi
# A checkout git cannot read names nothing and fails.
mkdir "$work/broken"
echo "gitdir: $work/nowhere" >"$work/broken/.git"
if got=$("$name" "$work/broken" 2>/dev/null); then
  fail "a checkout git cannot read: '$got', and no failure"
fi

[[ $status -eq 0 ]] && echo "source commit: ${#cases[@]} states of a checkout and the other trees named as they are"
exit $status
