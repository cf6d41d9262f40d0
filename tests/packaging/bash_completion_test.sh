#!/bin/bash
# vantorctl's generated bash completion, driven as bash drives it, with the real vantorctl
# on a temporary home that holds an added node, a managed skill and an unmanaged one.
set -eu
completion=$1
bindir=$2

export HOME
HOME=$(mktemp -d)
trap 'rm -rf "$HOME"' EXIT
export XDG_DATA_HOME=$HOME/.local/share
export PATH=$bindir:$PATH
unset CODEX_HOME

printf 'test-key-for-completion\n' |
    vantorctl add-node --name Local --base-url https://llm.example.com/v1 --model m1 --yes >/dev/null
mkdir -p "$HOME/src/my-skill" "$HOME/.agents/skills/foreign"
printf -- '---\nname: my-skill\ndescription: A test skill.\n---\n' >"$HOME/src/my-skill/SKILL.md"
printf -- '---\nname: foreign\ndescription: Not installed by Vantor.\n---\n' \
    >"$HOME/.agents/skills/foreign/SKILL.md"
vantorctl skill install --folder "$HOME/src/my-skill" --yes >/dev/null 2>&1
node_id=$(vantorctl nodes --json | awk -F'"' '$2 == "id" && $4 ~ /^node-/ { print $4 }')
[ -n "$node_id" ] || { echo "FAIL: no added node" >&2; exit 1; }

# shellcheck disable=SC1090
source "$completion"

# Completes the command line $1 (the cursor at its end) and prints the candidates sorted.
complete_line() {
    local line=$1
    read -ra COMP_WORDS <<<"$line"
    [[ $line == *" " ]] && COMP_WORDS+=("")
    COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
    COMP_LINE=$line
    COMP_POINT=${#line}
    _vantorctl
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

failures=0
passes=0
# Each case: the command line, then "is" (exactly these), "has" (at least these) or "lacks".
check() {
    local line=$1 how=$2 expected=$3 got word ok=1
    got=$(complete_line "$line")
    case $how in
    is) [[ $got == "$expected" ]] || ok=0 ;;
    has) for word in $expected; do [[ " $got " == *" $word "* ]] || ok=0; done ;;
    lacks) for word in $expected; do [[ " $got " != *" $word "* ]] || ok=0; done ;;
    esac
    if ((ok)); then
        passes=$((passes + 1))
    else
        echo "FAIL: '$line' should $how '$expected', got '$got'" >&2
        failures=$((failures + 1))
    fi
}

check "vantorctl " has "status nodes current skills backups settings switch personal tarn-key add-node skill check-key help"
check "vantorctl " lacks "clean install prepare --json"
check "vantorctl -" is "--help --version"
check "vantorctl sk" is "skill skills"
check "vantorctl skill " has "install update tarn"
check "vantorctl skill " lacks "skills --yes"
check "vantorctl personal " is "prepare save"
check "vantorctl backups " has "clean"
check "vantorctl backups --" is "--json"
check "vantorctl backups clean --" is "--include-legacy --yes"
check "vantorctl settings set --" is "--usage-website --yes"
check "vantorctl switch " is "$node_id personal tarn"
check "vantorctl switch t" is "tarn"
check "vantorctl switch tarn " is "--yes"
check "vantorctl --yes swi" is "switch"
check "vantorctl -y switch --yes p" is "personal"
check "vantorctl skill update " is "my-skill"
check "vantorctl skill install --folder $HOME/s" is "$HOME/src"
check "vantorctl skill install --github " is ""
check "vantorctl skill install --" is "--folder --github --ref --subpath --yes"
check "vantorctl add-node --name Local --" is "--base-url --from-live --model --website --yes"
check "vantorctl add-node --name " is ""
check "vantorctl status " is ""

echo "bash completion: $passes passed, $failures failed"
((failures == 0))
