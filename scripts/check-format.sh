#!/bin/sh
# Checks with the repository's .clang-format the lines of C and C++ files that this branch
# changed against main (or against BASE when given), so that files nobody touched keep their
# layout and a touched file is judged by what the change wrote.
set -eu
cd "$(dirname "$0")/.."
base=${1:-$(git merge-base HEAD main 2>/dev/null || git rev-parse HEAD)}
out=$(git clang-format --quiet --diff --extensions c,cpp,h "$base" -- src tests bench || true)
case "$out" in
    "" | "no modified files to format" | "clang-format did not modify any files") ;;
    *)
        printf '%s\n' "$out"
        echo "format: the lines above differ from .clang-format (run git clang-format $base)" >&2
        exit 1
        ;;
esac
echo "format: ok"
