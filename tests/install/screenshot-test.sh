#!/usr/bin/env bash
# The screenshots that the metainfo names are pictures of the window drawn by the program itself:
# the screenshot program still draws the window at the size of the committed pictures, in each
# language, with the simulated card's moving test picture in it.
#   screenshot-test.sh SCREENSHOT_PROGRAM SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=$1
source=$2
. "$here/common.sh"
need identify cmp

for pair in en:enu de:deu; do
    language=${pair%%:*}
    committed=$source/data/screenshots/zentavio-$language.png
    drawn=$scratch/$language.png
    HOME=$scratch XDG_RUNTIME_DIR=$scratch "$program" "${pair#*:}" "$drawn" 2>"$scratch/log" ||
        { cat "$scratch/log" >&2; fail "the screenshot program fails for $language"; continue; }
    [ -f "$committed" ] || { fail "data/screenshots/zentavio-$language.png is missing"; continue; }
    size=$(identify -format '%w x %h' "$drawn")
    [ "$size" = "$(identify -format '%w x %h' "$committed")" ] ||
        fail "the window is drawn at $size, the committed $language picture is $(identify -format '%w x %h' "$committed")"
    # The middle of the picture area: the test picture's many colours, not the splash's few.
    colours=$(identify -format '%k' "$drawn[100x80+163+150]")
    [ "$colours" -gt 10 ] || fail "the $language picture shows no live picture ($colours colours in its middle)"
done
# The menu bar is in the picture, German in one and English in the other.
cmp -s "$scratch/en.png" "$scratch/de.png" && fail "the two languages' pictures are the same"
finish
