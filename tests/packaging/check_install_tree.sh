#!/bin/sh
# `cmake --install` into a scratch prefix lays out the standard tree, and the programs there
# find their resources relative to their own location.
set -eu
build=$1
id=$2
has_window=$3  # 1 when this tree builds the window program vantor
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix/usr" >/dev/null

failed=0
for path in bin/vantorctl lib/vantor/modules/libvantor-instance.so \
    share/vantor/tarn-llm-api/SKILL.md share/vantor/tarn-llm-api/VERSION \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/man/man1/vantorctl.1.gz \
    share/man/man1/tarn-api.1.gz share/bash-completion/completions/vantorctl \
    share/doc/vantor/copyright share/doc/vantor/changelog.gz; do
    [ -f "$prefix/usr/$path" ] || { echo "FAIL: missing $path" >&2; failed=1; }
done
if [ "$has_window" = 1 ] && [ ! -x "$prefix/usr/bin/vantor" ]; then
    echo "FAIL: missing bin/vantor" >&2
    failed=1
fi
helper=$prefix/usr/share/vantor/tarn-llm-api/scripts/tarn-api
[ "$(stat -c %a "$helper")" = 755 ] || { echo "FAIL: tarn-api is not mode 0755" >&2; failed=1; }
find "$prefix/usr" -type d ! -perm 755 | grep . >&2 && { echo "FAIL: folders not 0755" >&2; failed=1; }

# Without a key, the key check fails with the installed helper's own text.
home=$prefix/home
mkdir "$home"
status=0
out=$(env -u TARN_API_KEY HOME="$home" "$prefix/usr/bin/vantorctl" check-key 2>&1 </dev/null) || status=$?
case "$status:$out" in
1:*"Tarn Key"*) ;;
*) echo "FAIL: check-key from the prefix ($status): $out" >&2; failed=1 ;;
esac
[ "$failed" -eq 0 ]
