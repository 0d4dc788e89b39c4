#!/bin/sh
# Checks every tracked C++ source against the committed .clang-format and
# fails when any file differs (one finding per file is shown).  Fix with
#     clang-format -i <file>
set -eu
cd "$(dirname "$0")/.."
command -v clang-format >/dev/null 2>&1 || {
    echo "check-format: clang-format is missing (scripts/install-deps.sh installs it)" >&2
    exit 2
}
if ! git ls-files -z -- '*.cpp' '*.h' |
    xargs -0 -r clang-format --style=file --dry-run --Werror --ferror-limit=1; then
    echo "check-format: the files above differ from .clang-format" >&2
    exit 1
fi
echo "check-format: every file follows .clang-format"
