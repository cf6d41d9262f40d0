#!/bin/sh
# The desktop entry and the AppStream metadata pass their validators, and name each other.
set -eu
entry=$1
metainfo=$2

desktop-file-validate "$entry"
appstreamcli validate --no-net --explain "$metainfo"

id=$(basename "$entry" .desktop)
grep -qx "Icon=$id" "$entry" || { echo "FAIL: Icon is not $id" >&2; exit 1; }
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
    { echo "FAIL: the metainfo does not launch $id.desktop" >&2; exit 1; }
