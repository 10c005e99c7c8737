#!/usr/bin/env bash
# An installation into a temporary DESTDIR: the files it puts in place, the desktop entry and the
# metainfo, the icons, the MIME type as the desktop's own tools see it, the thumbnailer run as a
# file manager runs it, and the manual pages; then one straight into a prefix and its removal.
#   install-test.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
. "$here/common.sh"
keep_manifests "$build"
need desktop-file-validate update-mime-database xdg-mime gio man appstreamcli rsvg-convert compare

root=$scratch/root
if ! DESTDIR=$root cmake --install "$build" --prefix /usr >"$scratch/install.log" 2>&1; then
    cat "$scratch/install.log" >&2
    fail "cmake --install failed"
    finish
fi

# Exactly the expected files, and nothing else.
(cd "$root" && find . \( -type f -o -type l \) | sed 's|^\./||' | LC_ALL=C sort) >"$scratch/files"
if ! diff -u <(awk '{ print $2 }' "$here/installed-files" | LC_ALL=C sort) "$scratch/files"; then
    fail "the installed files differ from the expected list"
fi

share=$root/usr/share
entry=$share/applications/org.zentavio.Zentavio.desktop
desktop-file-validate "$entry" || fail "desktop-file-validate rejects the desktop entry"

# Software centres: the metainfo, alone and with the tree it describes (its desktop entry,
# icon and binaries), has nothing above an informational note for AppStream's validator.
metainfo=$share/metainfo/org.zentavio.Zentavio.metainfo.xml
for how in "validate $metainfo" "validate-tree $root"; do
    appstreamcli $how --no-net --pedantic >"$scratch/appstream" 2>&1 || fail "appstreamcli $how fails"
    if grep -E '^ *[EW]: ' "$scratch/appstream"; then
        fail "appstreamcli $how warns"
    fi
done
# The id is the desktop entry's, the pictures it names are the ones drawn of the window.
grep -qx "  <launchable type=\"desktop-id\">$(basename "$entry")</launchable>" "$metainfo" ||
    fail "the metainfo does not launch $(basename "$entry")"
grep -qx "  <id>$(basename "$entry" .desktop)</id>" "$metainfo" || fail "the metainfo's id is not the desktop entry's"
for picture in "$here"/../../data/screenshots/zentavio-en.png "$here"/../../data/screenshots/zentavio-de.png; do
    size=$(file -b "$picture" | sed -n 's/^PNG image data, \([0-9]*\) x \([0-9]*\),.*/width="\1" height="\2"/p')
    grep -q "<image type=\"source\" $size[^>]*>https://[^<]*/$(basename "$picture")</image>" "$metainfo" ||
        fail "the metainfo does not name $(basename "$picture") with its size ($size)"
done

# The entry, the thumbnailer and the MIME package name one and the same type.
type=$(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$share/mime/packages/zentavio.xml")
[ "$type" = video/x-zentavio-flm ] || fail "the MIME package defines '$type'"
for file in "$entry" "$share/thumbnailers/zentavio.thumbnailer"; do
    grep -qx "MimeType=$type;" "$file" || fail "$(basename "$file") does not name $type"
done
# Every program the entries start is installed.
for file in "$entry" "$share/thumbnailers/zentavio.thumbnailer"; do
    program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$file")
    [ -x "$root/usr/bin/$program" ] || fail "$(basename "$file") starts '$program', which is not installed"
done
for size in 16 32 48 64 128 256; do
    icon=$share/icons/hicolor/${size}x${size}/apps/zentavio.png
    file "$icon" | grep -q "PNG image data, $size x $size," || fail "the ${size}px icon is $(file -b "$icon")"
done
# The scalable icon is the same art: drawn at whole multiples of its 32 pixels by another
# program, it gives the very pixels of the pictures.
svg=$share/icons/hicolor/scalable/apps/zentavio.svg
for size in 32 64 128 256; do
    rsvg-convert -w $size -h $size "$svg" -o "$scratch/svg$size.png" || { fail "rsvg-convert cannot draw the SVG icon"; continue; }
    differ=$(compare -metric AE "$scratch/svg$size.png" "$share/icons/hicolor/${size}x${size}/apps/zentavio.png" null: 2>&1)
    [ "$differ" = 0 ] || fail "the SVG icon at $size pixels differs from the picture in $differ pixels"
done

# The MIME type, found by name and by content through xdg-mime. xdg-mime asks the desktop's own
# tool; GNOME's (gio) reads the shared-mime-info database named by XDG_DATA_DIRS.
data=$scratch/data
mkdir -p "$data/mime" "$scratch/home"
cp -r "$share/mime/packages" "$data/mime/"
update-mime-database "$data/mime" 2>/dev/null || fail "update-mime-database failed"
write_movie "$scratch/movie.flm"
cp "$scratch/movie.flm" "$scratch/MOVIE.FLM"
cp "$scratch/movie.flm" "$scratch/movie"
printf 'FLX\001 not a movie\n' >"$scratch/other"
query() {
    env -i PATH="$PATH" HOME="$scratch/home" XDG_DATA_HOME="$scratch/home" XDG_DATA_DIRS="$data" \
        XDG_CURRENT_DESKTOP=GNOME xdg-mime query filetype "$1"
}
for name in movie.flm MOVIE.FLM movie; do
    found=$(query "$scratch/$name")
    [ "$found" = "$type" ] || fail "xdg-mime gives '$found' for $name"
done
found=$(query "$scratch/other")
[ "$found" != "$type" ] || fail "a file that does not start with FLM is taken for a movie"

# The thumbnailer entry run as a file manager runs it: %i the movie, %o the picture, %s the size.
# A file manager may have made the picture's temporary name already, so the entry writes over it.
command=$(sed -n 's/^Exec=//p' "$share/thumbnailers/zentavio.thumbnailer")
command=${command//%i/$scratch/movie.flm}
command=${command//%o/$scratch/thumb.png}
command=${command//%s/8}
printf 'made by the file manager' >"$scratch/thumb.png"
PATH=$root/usr/bin:$PATH sh -c "$command" </dev/null || fail "the thumbnailer's command failed: $command"
file "$scratch/thumb.png" 2>/dev/null | grep -q "PNG image data, 8 x 4," ||
    fail "the thumbnail is $(file -b "$scratch/thumb.png")"

# A manual page for each program in English and in German, which man reads without a warning
# and finds by the language asked for. Each names in its ENVIRONMENT the variables the program's
# code reads, and those it reads through its libraries.
source=$(cd "$here/../.." && pwd)
environment_zentavio="LC_ALL LC_MESSAGES LANG QT_QPA_PLATFORM QT_SCALE_FACTOR DISPLAY WAYLAND_DISPLAY POSIXLY_CORRECT
    $(grep -rhoE 'getenv\("[A-Z_][A-Z0-9_]*"\)' "$source/src" | sed 's/.*("\(.*\)")/\1/')"
environment_zentavio_flm="TZ POSIXLY_CORRECT
    $(grep -rhoE 'getenv\("[A-Z_][A-Z0-9_]*"\)' "$source/tools/flm" | sed 's/.*("\(.*\)")/\1/')"
for program in "$root"/usr/bin/*; do
    name=$(basename "$program")
    variables=environment_${name//-/_}
    for language in "" de; do
        page=$share/man/$language/man1/$name.1.gz
        page=${page//\/\//\/}
        if [ ! -f "$page" ]; then
            fail "$name has no manual page in ${language:-en}"
            continue
        fi
        warnings=$(env -i PATH="$PATH" MANWIDTH=80 man -l --warnings "$page" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "man warns on ${page#$root/}: $warnings"
        found=$(env -i PATH="$PATH" MANPATH="$share/man" man -L "${language:-en}" -w "$name" 2>&1)
        [ "$found" = "$page" ] || fail "man -L ${language:-en} $name finds $found"
        heading=ENVIRONMENT
        [ "$language" = de ] && heading=UMGEBUNG
        section=$(zcat "$page" | sed -n "/^\.SH $heading/,/^\.SH /p")
        for variable in ${!variables}; do
            grep -qw -- "$variable" <<<"$section" || fail "${page#$root/} does not name $variable in $heading"
        done
    done
done

# The installed programs run and know their version.
for program in zentavio zentavio-flm; do
    "$root/usr/bin/$program" --version | grep -qx "$program 1.0" || fail "the installed $program does not run"
done

# Straight into a prefix, as "cmake --install build" installs: the caches are updated, and the
# way out it tells works: the manifest lists exactly the installed files, and once they are
# removed and the caches updated again, nothing of the installation is left.
prefix=$scratch/prefix
manifest=$build/install_manifest.txt
if ! cmake --install "$build" --prefix "$prefix" >"$scratch/prefix.log" 2>&1; then
    cat "$scratch/prefix.log" >&2
    fail "cmake --install --prefix failed"
    finish
fi
for said in "update-mime-database $prefix/share/mime" "update-desktop-database $prefix/share/applications" \
    "The installed files are listed in $manifest" "xargs -d '\\n' rm -f < $manifest"; do
    grep -qF -- "$said" "$scratch/prefix.log" || fail "cmake --install does not say: $said"
done
grep -qx video/x-zentavio-flm "$prefix/share/mime/types" 2>/dev/null || fail "the MIME database lacks the movies' type"
grep -q "org.zentavio.Zentavio.desktop" "$prefix/share/applications/mimeinfo.cache" 2>/dev/null ||
    fail "the desktop entries' cache lacks the entry"
if ! diff -u <(awk '{ sub(/^usr\//, "", $2); print "'"$prefix"'/" $2 }' "$here/installed-files" | LC_ALL=C sort) \
    <(LC_ALL=C sort "$manifest"); then
    fail "the manifest does not list the installed files"
fi
xargs -d '\n' rm -f <"$manifest"
update-mime-database "$prefix/share/mime" >/dev/null 2>&1
update-desktop-database -q "$prefix/share/applications"
left=$(find "$prefix" -type f | xargs -r grep -l -i zentavio)
[ -z "$left" ] || fail "after the removal these files still name zentavio: $left"
finish
