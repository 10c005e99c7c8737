#!/usr/bin/env bash
# The Debian packages that "cpack -G DEB" builds: zentavio and zentavio-video with their files,
# their dependencies (none on FFmpeg's libraries for zentavio), their version, the triggers,
# an installation and removal of both into a root of their own (each program naming the piece of
# zentavio-video it misses until that is installed), and lintian's verdict with its
# pedantic and informational tags.
#   package-test.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
source=$2
. "$here/common.sh"
keep_manifests "$build"
need cpack dpkg dpkg-deb dpkg-shlibdeps lintian objdump

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack -G DEB failed"
    finish
fi
core=$(ls "$scratch"/out/zentavio_*.deb 2>/dev/null | head -n 1)
video=$(ls "$scratch"/out/zentavio-video_*.deb 2>/dev/null | head -n 1)
if [ -z "$core" ] || [ -z "$video" ]; then
    fail "cpack made $(ls "$scratch/out" | tr '\n' ' '), not zentavio and zentavio-video"
    finish
fi

# A build of a git checkout carries the commit it was made from: its time and hash.
version=$(dpkg-deb -f "$core" Version)
echo "Version: $version"
if git -C "$source" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    commit=$(TZ=UTC0 git -C "$source" log -1 --format=%cd.%h --date=format-local:%Y%m%d%H%M%S)
    [ "$version" = "1.0+git$commit" ] || fail "the version is $version, not 1.0+git$commit"
fi
dpkg --compare-versions "$version" gt 1.0 || fail "$version is not newer than 1.0"
[ "$(dpkg-deb -f "$video" Version)" = "$version" ] || fail "zentavio-video has another version"

for deb in "$core" "$video"; do
    package=$(dpkg-deb -f "$deb" Package)
    # The package's files as the list has them, owned by root.
    dpkg-deb -c "$deb" >"$scratch/listing" || fail "dpkg-deb -c cannot list $package"
    awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/listing" | LC_ALL=C sort >"$scratch/files.$package"
    if ! diff -u <(awk -v p="$package" '$1 == p { print $2 }' "$here/installed-files" | LC_ALL=C sort) "$scratch/files.$package"; then
        fail "the files of $package differ from the expected list"
    fi
    awk '$2 != "root/root" { print }' "$scratch/listing" | grep . && fail "files of $package not owned by root"

    # Every library its programs load comes from a package it depends on.
    rm -rf "$scratch/unpacked"
    dpkg-deb -x "$deb" "$scratch/unpacked"
    depends=$(dpkg-deb -f "$deb" Depends)
    echo "$package Depends: $depends"
    echo "$package Recommends: $(dpkg-deb -f "$deb" Recommends)"
    for program in $(find "$scratch/unpacked" -type f \( -perm -u+x -o -name '*.so' \)); do
        for library in $(objdump -p "$program" | awk '$1 == "NEEDED" { print $2 }'); do
            # "package:arch, package:arch: /path/to/library", one line per path.
            owners=$(dpkg -S "*/$library" 2>/dev/null | sed 's|: /.*||; s/, /\n/g' | sed 's/:[a-z0-9]*$//' | sort -u)
            [ -n "$owners" ] || { fail "no package holds $library"; continue; }
            found=no
            for owner in $owners; do
                if printf '%s\n' "$depends" | tr ',' '\n' | sed 's/^ *//; s/ .*//' | grep -qx "$owner"; then
                    found=yes
                fi
            done
            [ "$found" = yes ] || fail "$(basename "$program") loads $library from $(echo $owners), which Depends of $package lacks"
        done
    done
done

# zentavio starts without FFmpeg's libraries, whose pieces come with zentavio-video.
core_depends=$(dpkg-deb -f "$core" Depends | tr ',' '\n' | sed 's/^ *//; s/ .*//')
ffmpeg=$(printf '%s\n' "$core_depends" | grep -E '^(libav|libsw|libpostproc)' || true)
[ -z "$ffmpeg" ] || fail "zentavio depends on FFmpeg's libraries: $(echo $ffmpeg)"
recommends=$(dpkg-deb -f "$core" Recommends | tr ',' '\n' | sed 's/^ *//')
for wanted in "zentavio-video (= $version)" qt6-wayland qt6-translations-l10n; do
    printf '%s\n' "$recommends" | grep -qxF "$wanted" || fail "zentavio does not recommend $wanted"
done
printf '%s\n' "$(dpkg-deb -f "$video" Depends)" | tr ',' '\n' | sed 's/^ *//' | grep -qxF "zentavio (= $version)" ||
    fail "zentavio-video does not depend on zentavio of its own version"

# The MIME database, the desktop entries and the icon theme's cache are updated by triggers on
# the folders that zentavio puts files in.
dpkg-deb -e "$core" "$scratch/control"
for folder in /usr/share/mime/packages /usr/share/applications /usr/share/icons/hicolor; do
    grep -qx "activate-noawait $folder" "$scratch/control/triggers" 2>/dev/null ||
        fail "no trigger for $folder"
    grep -q "^${folder#/}/" "$scratch/files.zentavio" || fail "zentavio puts nothing in $folder"
done

# Both installed into a root of their own, zentavio first: the tool then names the missing
# video program, with zentavio-video it encodes a video; removed, they leave nothing behind.
root=$scratch/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
in_root() {
    dpkg --root="$root" --force-depends --force-script-chrootless "$@" >"$scratch/dpkg.log" 2>&1 ||
        { cat "$scratch/dpkg.log" >&2; fail "dpkg $* failed"; }
}
write_movie "$scratch/movie.flm"
# The recorder on Qt's offscreen platform, ending once it has painted its window.
recorder() {
    env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen ZENTAVIO_EXIT_AFTER_FIRST_PAINT=1 HOME="$scratch" \
        XDG_RUNTIME_DIR="$scratch" "$root/usr/bin/zentavio" "$@" 2>&1
}
in_root -i "$core"
said=$("$root/usr/bin/zentavio-flm" to-video "$scratch/movie.flm" "$scratch/movie.mkv" 2>&1)
[ $? -eq 1 ] && [[ $said == *libexec/zentavio/zentavio-flm-video:* ]] ||
    fail "without zentavio-video, to-video says: $said"
said=$(recorder --card-source lavfi:testsrc2)
[ $? -eq 1 ] && [[ $said == *libexec/zentavio/zentavio-media.so* ]] ||
    fail "without zentavio-video, the recorder says of a video source: $said"
in_root -i "$video"
"$root/usr/bin/zentavio-flm" to-video "$scratch/movie.flm" "$scratch/movie.mkv" || fail "to-video fails with zentavio-video"
said=$(recorder --card-source lavfi:testsrc2) || fail "with zentavio-video, the recorder refuses a video source: $said"
in_root -r zentavio-video zentavio
left=$(cd "$root" && find . -not -type d -not -path './var/lib/dpkg/*')
[ -z "$left" ] || fail "removing the packages leaves $left"

# Lintian's errors fail the check, and so do its hardening tags and sections a stripped program
# should not keep; every other tag is shown. It leaves a file of its own in its temporary folder,
# which is the scratch folder here.
TMPDIR="$scratch" lintian --pedantic --display-info --tag-display-limit 0 "$core" "$video" >"$scratch/lintian" 2>&1
verdict=$?
grep -v "running with root privileges" "$scratch/lintian"
[ "$verdict" -eq 0 ] || fail "lintian reports errors"
grep -E '(hardening-|binary-has-unneeded-section)' "$scratch/lintian" && fail "lintian finds the programs not hardened or not stripped"
finish
