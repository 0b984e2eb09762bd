#!/usr/bin/env bash
# Lays out every C++ file of the project by the root .clang-format.
#   tools/format-code.sh          formats the files in place
#   tools/format-code.sh --check  changes nothing; names each file that is not
#                                 laid out so and exits 1 (a test runs this)
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
case "${1:-}" in
  "") ;;
  --check) check=1 ;;
  *) echo "usage: $0 [--check]" >&2; exit 2 ;;
esac
tool="${CLANG_FORMAT:-clang-format}"
mapfile -d '' files < <(find src tests bench fuzz \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
if [ $check -eq 0 ]; then
  "$tool" -i "${files[@]}"
  exit 0
fi
# One run over every file; its warnings name the files that differ.
if out="$("$tool" --dry-run --Werror "${files[@]}" 2>&1)"; then
  exit 0
fi
printf '%s\n' "$out" | grep -oE '^[^:]+\.(cpp|h)' | sort -u | sed 's/^/not laid out by .clang-format: /'
echo "run tools/format-code.sh to lay them out"
exit 1
