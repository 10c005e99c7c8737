#!/usr/bin/env bash
# The README's first command on a fresh copy of the sources: scripts/run builds the programs and
# the media module, and no test, benchmark or fuzzer, before it starts the recorder (here with
# --version, which needs no display).
#   run-script-test.sh SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source=$1
. "$here/common.sh"
need git ninja

# The files a clone of the sources has, as they are now.
if ! git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    echo "the sources are not a git checkout: nothing to clone" >&2
    exit 77
fi
clone=$scratch/clone
mkdir -p "$clone"
(cd "$source" && git ls-files -z --cached --others --exclude-standard |
    tar --null --files-from - --ignore-failed-read -cf - 2>/dev/null) | tar -xf - -C "$clone"

build=$scratch/build
if ! (cd "$clone" && ZENTAVIO_BUILD_DIR="$build" scripts/run --version >"$scratch/run.log" 2>&1); then
    tail -n 30 "$scratch/run.log" >&2
    fail "scripts/run failed"
    finish
fi
# The build's lines, then the recorder's answer.
said=$(tail -n 1 "$scratch/run.log")
[ "$said" = "zentavio 1.0" ] || fail "scripts/run started something that says '$said'"

# What was built: the programs and the module, and nothing of the tests, benchmarks or fuzzers.
for made in src/zentavio tools/zentavio-flm tools/zentavio-flm-video libexec/zentavio/zentavio-media.so; do
    [ -x "$build/$made" ] || fail "scripts/run did not build $made"
done
built=$(awk -F'\t' 'NR > 1 { print $4 }' "$build/.ninja_log" | sort -u)
unwanted=$(printf '%s\n' "$built" | grep -E '^(tests|bench|fuzz)/|(_tests|_bench)$' || true)
[ -z "$unwanted" ] || fail "scripts/run built what the recorder does not need: $(echo $unwanted | head -c 400)"
finish
