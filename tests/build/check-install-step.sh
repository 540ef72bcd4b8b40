#!/usr/bin/env bash
# Installing is a step of its own: with packages missing, tools/setup.sh --check names them and
# installs nothing, and tools/build.sh stops with their names instead of installing them; plain
# tools/setup.sh installs them, saying which. Runs the scripts with stand-ins for dpkg and apt
# that record their calls. Usage: check-install-step.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() {
  echo "FAILED $*"
  failed=1
}

mkdir "$work/bin"
for tool in dpkg-query dpkg apt-get sudo cmake ninja; do
  printf '#!/bin/sh\necho "%s $*" >>"%s"\n%s\n' "$tool" "$work/calls" \
    "$([[ $tool == dpkg-query ]] && echo 'exit 1' || echo 'exit 0')" >"$work/bin/$tool"
  chmod +x "$work/bin/$tool"
done
run() { PATH=$work/bin:$PATH "$@" 2>&1; }
installs() { grep -q '^apt-get .*install' "$work/calls" 2>/dev/null; }

rc=0
out=$(run "$root/tools/setup.sh" --check) || rc=$?
[[ $rc -eq 1 && $out == *"missing: cmake "* ]] || fail "setup.sh --check: exit $rc: $out"
! installs || fail "setup.sh --check installed: $(cat "$work/calls")"

rm -f "$work/calls"
rc=0
out=$(run "$root/tools/build.sh" --configure-only native) || rc=$?
[[ $rc -eq 1 && $out == *"missing: cmake "* ]] || fail "build.sh with packages missing: exit $rc: $out"
! installs || fail "build.sh installed: $(cat "$work/calls")"
! grep -q '^cmake ' "$work/calls" || fail "build.sh configured with packages missing"

rm -f "$work/calls"
rc=0
out=$(run "$root/tools/setup.sh") || rc=$?
[[ $rc -eq 0 && $out == "installing: cmake "* ]] || fail "setup.sh: exit $rc: $out"
installs || fail "setup.sh installed nothing: $(cat "$work/calls" 2>/dev/null)"

[[ $failed -eq 0 ]] && echo "install step: only tools/setup.sh installs"
exit "$failed"
