#!/bin/sh
# The manual pages render without a warning, and vantorctl(1) names every command and option
# of the parser's command table (as vantorctl_completion --list gives it).
set -eu
table_tool=$1
pages=$2
failed=0
fail() {
    echo "FAIL: $*" >&2
    failed=$((failed + 1))
}

for page in "$pages"/*.1; do
    warnings=$(LC_ALL=C.UTF-8 groff -ww -man -Tutf8 -z "$page" 2>&1) || fail "groff failed on $page"
    [ -z "$warnings" ] || fail "groff warns on $page: $warnings"
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page.gz" 2>&1 >/dev/null) ||
        fail "man failed on $page.gz"
    [ -z "$warnings" ] || fail "man warns on $page.gz: $warnings"
done

# The rendered text, with the bold and underlined words plain.
text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$pages/vantorctl.1" 2>/dev/null | col -b)
"$table_tool" --list >"$pages/commands.txt"
[ -s "$pages/commands.txt" ] || fail "the command table is empty"
while IFS='	' read -r words options; do
    case $text in
    *"$words"*) ;;
    *) fail "vantorctl(1) does not describe the command: $words" ;;
    esac
    for option in $options; do
        case $text in
        *"$option"*) ;;
        *) fail "vantorctl(1) does not describe the option $option of: $words" ;;
        esac
    done
done <"$pages/commands.txt"

[ "$failed" -eq 0 ]
