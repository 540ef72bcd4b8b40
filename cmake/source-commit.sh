#!/usr/bin/env bash
# Names the source a build is made from, for the package's build record: the commit checked out
# in SOURCE_DIR, marked when the tree differs from it (changed, added or removed files that git
# does not ignore), so that a package is never labelled with a commit it does not match. A tree
# that is not a git checkout of its own (an unpacked archive, even one inside another checkout)
# names no commit. Usage: source-commit.sh SOURCE_DIR
set -euo pipefail
dir=$(cd "$1" && pwd -P)
# Only the tree's own repository: none found above it, none named by the environment.
unset GIT_DIR GIT_WORK_TREE GIT_INDEX_FILE GIT_OBJECT_DIRECTORY GIT_COMMON_DIR
export GIT_CEILING_DIRECTORIES=${dir%/*}
if [[ ! -e $dir/.git ]]; then
  echo "not a git checkout"
  exit 0
fi
# A tree owned by another user (a mounted folder, a copy unpacked as root) is read all the same:
# building it runs its own scripts anyway, so reading its repository trusts nothing more.
git() { command git -c safe.directory="$dir" -C "$dir" --no-optional-locks "$@"; }
if ! commit=$(git rev-parse --verify --quiet HEAD); then
  # A checkout git cannot read (or no git at all) fails the build rather than label it wrongly.
  git rev-parse --show-toplevel >/dev/null
  echo "a git checkout with no commit yet"
  exit 0
fi
changes=$(git status --porcelain --untracked-files=normal)
if [[ -n $changes ]]; then
  echo "$commit with uncommitted changes"
else
  echo "$commit"
fi
