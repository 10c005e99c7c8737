# Shared by the installation checks: failing with a reason, the tools they need, a scratch
# folder that goes away, and a small movie.

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
finish() {
    if [ "$failures" -ne 0 ]; then
        echo "$failures check(s) failed" >&2
        exit 1
    fi
    echo "all checks passed"
}

need() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "FAIL: $tool is missing (scripts/setup installs it)" >&2
            exit 1
        fi
    done
}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/zentavio-install-XXXXXX")
manifests=""
cleanup() {
    if [ -n "$manifests" ]; then
        rm -f "$manifests"/install_manifest*.txt
        cp -p "$scratch"/manifests/* "$manifests"/ 2>/dev/null
    fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Every installation from a build folder, cpack's too, writes its list of files there; the
# checks put back the lists they found, so that the one of a real installation still tells what
# to remove. The checks that install take turns (a lock of ctest's), so none sees another's list.
keep_manifests() {
    manifests=$1
    mkdir -p "$scratch/manifests"
    cp -p "$manifests"/install_manifest*.txt "$scratch/manifests/" 2>/dev/null
}

# A version-1 movie of one 16 x 8 frame: the 608-byte header, then the frame's bytes.
write_movie() {
    {
        printf 'FLM\001\020\000\010\000\001\000\000\000\000\000\020\000'
        head -c 584 /dev/zero
        printf '\200\000\000\000\140\002\000\000'
        head -c 128 /dev/urandom
    } >"$1"
}
