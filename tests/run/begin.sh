#!/usr/bin/env bash
# The first test of a run: makes the folders that the run's tests other than the GoogleTest ones
# share as their home, configuration, cache, runtime and temporary folders in place of the real
# ones (each GoogleTest program's test makes folders of its own beside them). Argument: the run's
# folder.
set -euo pipefail
run=$1
rm -rf "$run"
shared=$run/shared
mkdir -p "$shared/home/.config" "$shared/home/.cache" "$shared/home/.local/share" "$shared/home/.local/state" "$shared/tmp"
mkdir -m 700 "$shared/runtime"
: > "$run/displays"
# The moment the run began, against which the check of the real home folder compares.
touch "$run/begun"
