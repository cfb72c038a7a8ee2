#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says; lists the files that
# are not and fails. Fix them with: clang-format -i FILE...
#
# The tree is formatted with clang-format 14 (Debian 12's). Other major versions format the
# same options differently in places (their defaults and line-breaking change between
# releases), so a check with them would fail on code nobody changed. The check therefore runs
# only with version 14 (clang-format-14, or a clang-format that reports 14; CLANG_FORMAT names
# another binary) and otherwise says it was skipped and passes, as on Debian 13.
set -euo pipefail
cd "$(dirname "$0")/.."

wanted=14
major() { "$1" --version 2>/dev/null | sed -n 's/.*clang-format version \([0-9]*\).*/\1/p'; }

tool=""
for candidate in ${CLANG_FORMAT:-} clang-format-$wanted clang-format; do
    if command -v "$candidate" >/dev/null 2>&1 && [ "$(major "$candidate")" = "$wanted" ]; then
        tool="$candidate"
        break
    fi
done
if [ -z "$tool" ]; then
    found="$(command -v clang-format >/dev/null 2>&1 && major clang-format || true)"
    echo "check-format: skipped, needs clang-format $wanted (found: ${found:-none})"
    exit 0
fi

mapfile -t files < <(git ls-files '*.cpp' '*.h')
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
if ! "$tool" --dry-run --Werror "${files[@]}" 2>"$report"; then
    grep -o '^[^:]*\.\(cpp\|h\)' "$report" | sort -u | sed 's/^/check-format: not formatted: /'
    exit 1
fi
echo "check-format: ${#files[@]} files formatted as .clang-format says ($tool)"
