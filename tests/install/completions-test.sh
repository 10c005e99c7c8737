#!/usr/bin/env bash
# The shell completions of zentavio-flm in bash, zsh and fish: each shell loads its file and
# completes a table of command lines to the same words (folders without their slash), in a
# folder of movies, pictures, streams and videos.
#   completions-test.sh SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
completions=$1/data/completions
. "$here/common.sh"
need bash zsh fish

files=$scratch/files
mkdir -p "$files/sub"
(cd "$files" && touch a.flm B.FLM c.bmp d.png e.y4m f.mp4 g.txt h.WebM)

# bash: the function is registered for the program, and COMPREPLY holds the words.
registered=$(bash --norc -c 'source "$1" && complete -p zentavio-flm' _ "$completions/zentavio-flm.bash")
[ "$registered" = "complete -F _zentavio_flm zentavio-flm" ] || fail "bash registers: $registered"
bash_words() {
    (cd "$files" && bash --norc -c '
        source "$1"
        read -ra COMP_WORDS <<<"$2"
        [[ $2 == *" " ]] && COMP_WORDS+=("")
        COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
        _zentavio_flm 2>/dev/null
        printf "%s\n" "${COMPREPLY[@]}"' _ "$completions/zentavio-flm.bash" "$1")
}
fish_words() {
    (cd "$files" && fish --no-config -c 'source $argv[1]; complete -C$argv[2]' "$completions/zentavio-flm.fish" "$1" | cut -f1)
}
words() {
    sed 's|/$||' | grep . | LC_ALL=C sort -u | tr '\n' ' ' | sed 's/ $//'
}

# A command line (the word being completed last, empty after a space) and what it completes to.
table=(
    "zentavio-flm |export from-video from-y4m help info thumbnail to-video to-y4m upgrade"
    "zentavio-flm ex|export"
    "zentavio-flm --|--help --version"
    "zentavio-flm help th|thumbnail"
    "zentavio-flm info |B.FLM a.flm sub"
    "zentavio-flm info --j|--json"
    "zentavio-flm export |B.FLM a.flm sub"
    "zentavio-flm export a.flm |c.bmp d.png sub"
    "zentavio-flm export -f 3 a.flm |c.bmp d.png sub"
    "zentavio-flm export --frame=3 a.flm |c.bmp d.png sub"
    "zentavio-flm export --p|--png"
    "zentavio-flm export a.flm --ov|--overwrite"
    "zentavio-flm to-y4m a.flm |e.y4m sub"
    "zentavio-flm from-y4m |e.y4m sub"
    "zentavio-flm from-y4m e.y4m |B.FLM a.flm sub"
    "zentavio-flm to-video a.flm |f.mp4 h.WebM sub"
    "zentavio-flm to-video --codec v|vp8 vp9"
    "zentavio-flm from-video |e.y4m f.mp4 h.WebM sub"
    "zentavio-flm from-video f.mp4 |B.FLM a.flm sub"
    "zentavio-flm from-video f.mp4 x.flm --fr|--frames"
    "zentavio-flm upgrade a.flm -y |B.FLM a.flm sub"
    "zentavio-flm thumbnail a.flm |d.png sub"
    "zentavio-flm thumbnail --size 1|128"
    "zentavio-flm info -- |B.FLM a.flm sub"
)
lines=()
for row in "${table[@]}"; do
    lines+=("${row%%|*}")
done
(cd "$files" && zsh -f "$here/zsh-complete.zsh" "$completions" "${lines[@]}") >"$scratch/zsh" 2>"$scratch/zsh.err" ||
    fail "zsh's completion did not run: $(cat "$scratch/zsh.err")"
for i in "${!table[@]}"; do
    line=${table[i]%%|*}
    expected=${table[i]#*|}
    got=$(bash_words "$line" | words)
    [ "$got" = "$expected" ] || fail "bash completes '$line' to '$got', not '$expected'"
    got=$(fish_words "$line" | words)
    [ "$got" = "$expected" ] || fail "fish completes '$line' to '$got', not '$expected'"
    got=$(sed -n "$((i + 1))p" "$scratch/zsh" | tr ' ' '\n' | words)
    [ "$got" = "$expected" ] || fail "zsh completes '$line' to '$got', not '$expected'"
done
finish
