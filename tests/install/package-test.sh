#!/usr/bin/env bash
# The Debian package that "cpack -G DEB" builds: its files, its dependencies on the libraries
# the programs load, the triggers its installation runs, and lintian's verdict.
#   package-test.sh BUILD_DIR
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$1
. "$here/common.sh"
need cpack dpkg-deb dpkg-shlibdeps lintian objdump

if ! cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
    cat "$scratch/cpack.log" >&2
    fail "cpack -G DEB failed"
    finish
fi
deb=$(ls "$scratch"/out/*.deb 2>/dev/null | head -n 1)
if [ -z "$deb" ]; then
    fail "cpack made no .deb"
    finish
fi

# The same files as an installation, owned by root.
dpkg-deb -c "$deb" >"$scratch/listing" || fail "dpkg-deb -c cannot list the package"
awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' "$scratch/listing" | LC_ALL=C sort >"$scratch/files"
if ! diff -u <(LC_ALL=C sort "$here/installed-files") "$scratch/files"; then
    fail "the package's files differ from the expected list"
fi
awk '$2 != "root/root" { print }' "$scratch/listing" | grep . && fail "files not owned by root"

# Every library the programs load comes from a package the package depends on.
dpkg-deb -x "$deb" "$scratch/unpacked"
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for program in "$scratch"/unpacked/usr/bin/*; do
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
        [ "$found" = yes ] || fail "$(basename "$program") loads $library from $(echo $owners), which Depends lacks"
    done
done

# The MIME database, the desktop entries and the icon theme's cache are updated by triggers on
# the folders that the package puts files in.
dpkg-deb -e "$deb" "$scratch/control"
for folder in /usr/share/mime/packages /usr/share/applications /usr/share/icons/hicolor; do
    grep -qx "activate-noawait $folder" "$scratch/control/triggers" 2>/dev/null ||
        fail "no trigger for $folder"
    grep -q "^${folder#/}/" "$scratch/files" || fail "the package puts nothing in $folder"
done

# Lintian's errors fail the check; its warnings are shown.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian" 2>&1
verdict=$?
grep -v "running with root privileges" "$scratch/lintian"
[ "$verdict" -eq 0 ] || fail "lintian reports errors"
finish
