#!/usr/bin/env bash
# Lints the tracked C++ sources.
#
#   bash scripts/lint.sh           the format check, then clang-tidy with the
#                                  checks of .clang-tidy over every source the
#                                  plain build compiles (it builds first, for
#                                  the compile commands and generated headers)
#   bash scripts/lint.sh --format  the format check only (CI runs this)
#   bash scripts/lint.sh --fix     rewrites the sources in the project's format
#
# Fails on the first kind of finding, listing every file that has one.
set -euo pipefail

source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$source_dir"
mode="${1:-all}"
case "$mode" in
    all | --format | --fix) ;;
    *) echo "usage: bash scripts/lint.sh [--format | --fix]" >&2; exit 2 ;;
esac

source scripts/packages.sh
voltaris_install_packages clang-format git

mapfile -t sources < <(git ls-files '*.cpp' '*.h')
if [ "$mode" = --fix ]; then
    clang-format -i "${sources[@]}"
    exit 0
fi

echo "clang-format: checking ${#sources[@]} files"
if ! clang-format --dry-run --Werror "${sources[@]}" 2>/dev/null; then
    clang-format --dry-run "${sources[@]}" 2>&1 | sed -n 's/^\([^: ]*\):[0-9]*:[0-9]*: .*/\1/p' | sort -u | sed 's/^/  not formatted: /'
    echo "clang-format: run 'bash scripts/lint.sh --fix' to format them" >&2
    exit 1
fi
[ "$mode" = --format ] && exit 0

voltaris_install_packages clang-tidy python3
source scripts/setup.sh >/dev/null
cmake --build "$VOLTARIS_BUILD_DIR"

# The translation units the plain build compiles; headers are checked
# through them.
mapfile -t units < <(python3 - "$VOLTARIS_BUILD_DIR/compile_commands.json" "${sources[@]}" <<'PY'
import json, os, sys
compiled = {os.path.realpath(entry["file"]) for entry in json.load(open(sys.argv[1]))}
for source in sys.argv[2:]:
    if source.endswith(".cpp") and os.path.realpath(source) in compiled:
        print(source)
PY
)
echo "clang-tidy: checking ${#units[@]} translation units"
printf '%s\n' "${units[@]}" \
    | xargs -P "$(nproc)" -n 4 clang-tidy -p "$VOLTARIS_BUILD_DIR" --quiet \
        --warnings-as-errors='*' 2>/dev/null
