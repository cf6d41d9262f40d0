#!/bin/sh
# Fails when a source folder includes a header from a folder it must not use. The layers:
#   base                   general helpers; includes nothing of the project but itself
#   engine                 store <- backups <- guard <- nodes, skills <- restore <- SwitcherCore;
#                          every engine folder reaches only down, to base and the key-file header
#   net                    the HTTPS client; stands alone
#   platform               the desktop system; base only
#   service                settings and quota: base, the engine's store and guard, net
#   controller             engine, service, platform; window -> controller only
#   cli                    engine, service, platform (never the window or the controller)
#   tarn-api (helper)      never the engine: from outside its own folder it includes only the
#                          shared key-file header and the HTTPS client.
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

refuse src/base 'engine/|keyfile/|version/|net/|platform/|service/|controller/|window/|cli/|app/|helper/' \
    'base rests on nothing of the project'
refuse src/window 'engine/|service/|platform/|cli/|app/|base/' 'the window uses the controller only'
refuse src/controller 'window/|cli/|app/|helper/' 'the controller uses engine, service, platform'
refuse src/cli 'window/|controller/|app/|helper/' 'vantorctl uses engine, service, platform'
refuse src/engine 'controller/|service/|window/|platform/|cli/|app/|helper/|net/' \
    'the engine stands alone'
refuse src/engine/store 'engine/(backups|guard|nodes|skills|restore|switcher_core)' \
    'store is the bottom layer of the engine'
refuse src/engine/backups 'engine/(guard|nodes|skills|restore|switcher_core)' \
    'backups rest on store only'
refuse src/engine/guard 'engine/(nodes|skills|restore|switcher_core)' 'the guard rests on backups'
refuse src/engine/nodes 'engine/(skills|restore|switcher_core)' \
    'nodes do not use skills, restore or the facade'
refuse src/engine/skills 'engine/(nodes|restore|switcher_core)' \
    'skills do not use nodes, restore or the facade'
refuse src/engine/restore 'engine/(nodes|switcher_core)' \
    'restore rests on guard and skills, never on the facade'
refuse src/engine/history 'engine/(backups|guard|nodes|skills|restore|switcher_core)' \
    'the history index rests on the home layout only'
refuse src/net 'base/|engine/|controller/|service/|window/|platform/|cli/|app/|helper/|keyfile/' \
    'the HTTPS client stands alone'
refuse src/platform 'engine/|controller/|service/|window/|cli/|app/|helper/|net/' \
    'the platform rests on base only'
refuse src/service 'engine/(backups/|nodes|skills|restore|switcher_core)|controller/|window/|cli/|app/|platform/|helper/' \
    'service settings use the store and the guard, not the facade'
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
