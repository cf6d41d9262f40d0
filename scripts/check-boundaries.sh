#!/bin/sh
# Fails when a source folder includes a header from a folder it must not use. The layers:
#   window -> controller only; controller -> engine, service, platform;
#   engine parts reach only down: store <- backups <- guard <- nodes, skills <- SwitcherCore,
#   and never the controller, service, window or platform; tarn-api (helper) never the engine:
#   from outside its own folder it includes only the shared key-file header and the HTTPS client.
set -eu
cd "$(dirname "$0")/.."
status=0

# refuse FOLDER PATTERN WHY: every quoted include under FOLDER matching PATTERN is a violation.
refuse() {
    [ -d "$1" ] || return 0
    found=$(grep -rnE "^[[:space:]]*#[[:space:]]*include[[:space:]]+\"($2)" "$1" \
        --include='*.h' --include='*.cpp' --include='*.c' || true)
    if [ -n "$found" ]; then
        printf '%s\n' "$found" | sed "s|\$|   <- $3|"
        status=1
    fi
}

refuse src/window 'engine/|service/|platform/|cli/|app/' 'the window uses the controller only'
refuse src/controller 'window/|cli/|app/|helper/' 'the controller uses engine, service, platform'
refuse src/engine 'controller/|service/|window/|platform/|cli/|app/|helper/|net/' \
    'the engine stands alone'
refuse src/engine/store 'engine/(backups|guard|nodes|skills|switcher_core)' \
    'store is the bottom layer'
refuse src/engine/backups 'engine/(guard|nodes|skills|switcher_core)' \
    'backups rest on store only'
refuse src/engine/guard 'engine/(nodes|skills|switcher_core)' 'the guard rests on backups'
refuse src/engine/nodes 'engine/(skills|switcher_core)' 'nodes do not use skills or the facade'
refuse src/engine/skills 'engine/(nodes|switcher_core)' 'skills do not use nodes or the facade'
refuse src/helper 'engine/|controller/|service/|window/|platform/|cli/|app/' \
    'tarn-api stands alone'
refuse src/keyfile '[^"]' 'the key-file header stands alone: tarn-api includes it'
# Any other quoted include with a folder in it reaches outside the helper.
shared='keyfile/tarn_key_path\.h|net/https_client\.h'
found=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]+"[^"]*/' src/helper \
    --include='*.h' --include='*.cpp' --include='*.c' |
    grep -vE "#[[:space:]]*include[[:space:]]+\"($shared)\"" || true)
if [ -n "$found" ]; then
    printf '%s\n' "$found" | sed 's|$|   <- tarn-api shares only the key-file header and net/|'
    status=1
fi

[ $status -eq 0 ] && echo "include boundaries: ok"
exit $status
