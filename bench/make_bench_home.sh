#!/bin/sh
# Builds a realistic home with vantorctl itself: the Personal login, the Tarn Key, five more
# nodes (seven in all), twenty installed skills of a few small files each and twenty backups.
#   bench/make_bench_home.sh BIN_DIR HOME_DIR   (HOME_DIR must not exist yet or be empty)
set -eu
BIN=$1
export HOME=$2
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$HOME/.local/share"
mkdir -p "$HOME/.codex"
ctl() { "$BIN/vantorctl" "$@" >/dev/null 2>&1; }

# The Personal login and the Tarn Key.
printf 'model = "gpt-5"\n' >"$HOME/.codex/config.toml"
printf '{"auth_mode":"chatgpt","tokens":{"access_token":"a","refresh_token":"r","id_token":"i"}}\n' \
    >"$HOME/.codex/auth.json"
ctl personal save --yes
printf 'bench-key\n' | ctl tarn-key --yes
# Five key-based nodes: seven in all.
for i in 1 2 3 4 5; do
    printf 'bench-node-key-%s\n' "$i" |
        ctl add-node --name "Bench $i" --base-url "https://bench$i.example/v1" --model m --yes
done
# Twenty skills of a few small files each.
for i in $(seq 1 20); do
    skill="$WORK/skills/bench-$i"
    mkdir -p "$skill/scripts" "$skill/references"
    printf -- '---\nname: bench-%s\ndescription: A benchmark skill.\n---\n\n# Bench\n' "$i" \
        >"$skill/SKILL.md"
    head -c 3000 /dev/urandom | base64 >"$skill/references/notes.md"
    head -c 1500 /dev/urandom | base64 >"$skill/scripts/run.py"
    head -c 800 /dev/urandom | base64 >"$skill/LICENSE.txt"
    ctl skill install --folder "$skill" --yes
done
# Four switches: with the seven node changes above, the automatic cleanup keeps the newest ten
# of each kind, twenty backups in all.
for node in tarn personal tarn personal; do
    ctl switch "$node" --yes
done
echo "home: $(find "$HOME/.vantor" "$HOME/.agents" "$HOME/.codex" -type f | wc -l) files," \
    "$(du -sk "$HOME/.vantor" "$HOME/.agents" "$HOME/.codex" | awk '{s+=$1} END {print s}') KiB," \
    "$(ls "$HOME/.vantor/backups" | wc -l) backups, $(ls "$HOME/.agents/skills" | wc -l) skills"
