#!/bin/sh
# Installs the package that scripts/package.sh built with apt-get, runs the installed programs
# on a temporary home, removes the package again and checks that nothing of it stays outside
# that home. Changes the system, so it runs as root (as CI does) or through sudo.
#   scripts/package-check.sh build/package/vantor_<version>_<arch>.deb
set -eu
cd "$(dirname "$0")/.."
deb=$(realpath "$1")
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if dpkg-query -W -f='${Status}' vantor 2>/dev/null | grep -q "installed"; then
    echo "vantor is installed already; remove it before checking the package" >&2
    exit 1
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/home" "$work/tmp"
mkdir -m 0700 "$work/runtime"
passed=0
failed=0
pass() { passed=$((passed + 1)); }
fail() {
    echo "FAIL: $*" >&2
    failed=$((failed + 1))
}
# Every command runs as the user would: a temporary home, temporary and runtime folders (as a
# desktop session has), no key.
as_user() {
    env -u TARN_API_KEY -u CODEX_HOME HOME="$work/home" XDG_DATA_HOME="$work/home/.local/share" \
        TMPDIR="$work/tmp" XDG_RUNTIME_DIR="$work/runtime" "$@"
}
# The file system outside the home, less the package manager's own records and caches.
snapshot() {
    find /usr /etc /opt /var/lib -xdev \
        -path /var/lib/dpkg -prune -o -path /var/lib/apt -prune -o \
        -path /usr/share/applications/mimeinfo.cache -prune -o \
        -path /usr/share/icons/hicolor/icon-theme.cache -prune -o -print | sort
}

snapshot >"$work/before"
$sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$deb" \
    >"$work/apt-install.log" 2>&1 || { cat "$work/apt-install.log" >&2; exit 1; }
dpkg-query -L vantor >"$work/files"

version=$(dpkg-query -W -f='${Version}' vantor)
[ "$(command -v vantorctl)" = /usr/bin/vantorctl ] && pass || fail "vantorctl is not /usr/bin/vantorctl"
out=$(as_user /usr/bin/vantorctl --version) && [ "$out" = "vantorctl $version" ] && pass ||
    fail "vantorctl --version says '$out', the package is $version"
out=$(as_user /usr/bin/vantorctl status 2>&1) && case $out in *personal*tarn*) true ;; *) false ;; esac &&
    pass || fail "vantorctl status: $out"

helper=/usr/share/vantor/tarn-llm-api/scripts/tarn-api
[ "$(stat -c %a "$helper")" = 755 ] && pass || fail "$helper is not mode 0755"
out=$(cd /usr/share/vantor/tarn-llm-api && as_user scripts/tarn-api self-test 2>&1) &&
    case $out in PASS*) true ;; *) false ;; esac && pass || fail "tarn-api self-test: $out"
# vantorctl finds the installed helper beside /usr/bin; without a key the check fails with its text.
status=0
out=$(as_user /usr/bin/vantorctl check-key 2>&1 </dev/null) || status=$?
[ "$status" -eq 1 ] && case $out in *"Tarn Key"*) true ;; *) false ;; esac && pass ||
    fail "vantorctl check-key ($status): $out"
[ "$(man -w vantorctl)" = /usr/share/man/man1/vantorctl.1.gz ] && [ -n "$(man -w tarn-api)" ] && pass ||
    fail "the manual pages are not where man looks"
bash -c '. /usr/share/bash-completion/completions/vantorctl && complete -p vantorctl' >/dev/null && pass ||
    fail "the bash completion does not load"
# The private modules load where the programs look for them, with every library they need.
for module in libvantor-instance.so libvantor-quota.so; do
    path=/usr/lib/vantor/modules/$module
    [ -f "$path" ] && ! ldd "$path" 2>&1 | grep -q "not found" && pass ||
        fail "$path is missing or lacks a library: $(ldd "$path" 2>&1 | grep "not found")"
done
desktop=$(grep '^/usr/share/applications/.*\.desktop$' "$work/files")
id=$(basename "$desktop" .desktop)
[ -f "/usr/share/icons/hicolor/scalable/apps/$id.svg" ] && [ -f "/usr/share/metainfo/$id.metainfo.xml" ] &&
    pass || fail "no icon or metainfo for $id"

# The window maps under a virtual X server, with the class that the desktop entry names.
if [ -x /usr/bin/vantor ]; then
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$desktop")
    out=$(as_user xvfb-run -a -s "-screen 0 1280x1024x24" sh -c '
        /usr/bin/vantor & pid=$!
        for i in $(seq 1 300); do
            for w in $(xwininfo -root -tree | awk "/\\(\"vantor\" / { print \$1 }"); do
                if xwininfo -id "$w" | grep -q "Map State: IsViewable"; then
                    xprop -id "$w" WM_CLASS
                    kill $pid; wait $pid 2>/dev/null
                    exit 0
                fi
            done
            sleep 0.2
        done
        kill $pid; exit 1' 2>&1) &&
        case $out in *"\"$wm_class\""*) true ;; *) false ;; esac && pass ||
        fail "vantor mapped no window of class $wm_class: $out"
else
    echo "note: the package has no /usr/bin/vantor yet; the window check is skipped" >&2
fi
[ -z "$(ls -A "$work/tmp")" ] && pass || fail "the programs left files in TMPDIR"

$sudo env DEBIAN_FRONTEND=noninteractive apt-get remove -y vantor >"$work/apt-remove.log" 2>&1 ||
    { cat "$work/apt-remove.log" >&2; exit 1; }
case $(dpkg-query -W -f='${Status}' vantor 2>/dev/null || true) in
*" installed" | *config-files) fail "vantor is still installed after the removal" ;;
*) pass ;;
esac
snapshot >"$work/after"
left=$(comm -13 "$work/before" "$work/after")
[ -z "$left" ] && pass || fail "left behind outside the home: $left"

echo "package: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
