#!/bin/sh
# Installs the Codex CLI pinned by cli/package-lock.json (version and registry checksums) into
# a folder of the build tree, once: later runs find it in place and download nothing.
#   install_codex_cli.sh PINNED_FOLDER TARGET_FOLDER
set -eu
pinned=$1
target=$2

fail() {
    echo "codex_cli_install: $*" >&2
    exit 1
}

if ! command -v npm >/dev/null 2>&1; then
    # A machine that carries its own Node.js keeps it; Debian's packages only where none is.
    echo "codex_cli_install: no npm here; installing Debian's nodejs and npm" >&2
    if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo -n"; fi
    $sudo apt-get update -qq || fail "apt-get update failed"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm \
        || fail "could not install Debian's nodejs and npm"
fi

if cmp -s "$pinned/package-lock.json" "$target/package-lock.json" &&
    [ -f "$target/node_modules/@openai/codex/bin/codex.js" ] &&
    { [ -d "$target/node_modules/@openai/codex-linux-x64" ] ||
        [ -d "$target/node_modules/@openai/codex-linux-arm64" ]; }; then
    echo "codex_cli_install: the pinned Codex CLI is in place in $target"
    exit 0
fi

rm -rf "$target"
mkdir -p "$target"
cp "$pinned/package.json" "$pinned/package-lock.json" "$target/"
# npm keeps its cache and logs in the build tree, never in the user's home folder.
export npm_config_cache="$target/.npm-cache"
export npm_config_update_notifier=false
export npm_config_fund=false
export npm_config_audit=false

if ! timeout 120 npm ping >/dev/null 2>&1; then
    fail "the npm registry cannot be reached ($(npm config get registry)); the end-to-end test against the real Codex CLI needs it once to install the pinned CLI"
fi
# npm ci installs exactly the locked versions and checks every download against the
# lock file's checksums.
(cd "$target" && timeout 900 npm ci --ignore-scripts) ||
    fail "npm ci of the pinned Codex CLI failed (see above)"
[ -f "$target/node_modules/@openai/codex/bin/codex.js" ] || fail "the Codex CLI launcher is missing after npm ci"
echo "codex_cli_install: installed the pinned Codex CLI into $target"
