#!/usr/bin/env bash
# The include graph's check on small trees: each fault it exists to catch is
# reported with where it is, and a tree that keeps its rules passes.
# Usage: include_check_test.sh INCLUDE_CHECK
set -euo pipefail
check=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# tree NAME RULES FILE=CONTENT...: a tree with the rules block and files.
tree() {
    local dir=$work/$1 rules=$2
    shift 2
    mkdir -p "$dir/docs"
    printf '# Architecture\n\n```rules\n%b```\n' "$rules" >"$dir/docs/architecture.md"
    local entry
    for entry in "$@"; do
        mkdir -p "$dir/$(dirname "${entry%%=*}")"
        printf '%b' "${entry#*=}" >"$dir/${entry%%=*}"
    done
    echo "$dir"
}

# expect NAME STATUS TEXT DIR: the check exits with STATUS and says TEXT.
expect() {
    local name=$1 status=$2 text=$3 dir=$4 got=0 out
    out=$("$check" "$dir" 2>&1) || got=$?
    if [ "$got" -ne "$status" ] || ! grep -qF -- "$text" <<<"$out"; then
        echo "FAIL $name: exit $got (wanted $status), output:"
        echo "$out"
        failures=$((failures + 1))
    fi
}

kept=$(tree kept 'app/ lib/\nlib/ -\n' 'app/main.cpp=#include "lib/lib.h"\n' 'lib/lib.h=#pragma once\n')
expect "a kept graph passes" 0 "keep the include graph" "$kept"

upward=$(tree upward 'app/ lib/\nlib/ -\n' 'app/main.cpp=#include "lib/lib.h"\n' \
    'app/app.h=#pragma once\n' 'lib/lib.h=#pragma once\n#include "app/app.h"\n')
expect "an include against the rules" 1 'lib/lib.h:2: #include "app/app.h"' "$upward"

unused=$(tree unused 'app/ lib/ more/\nlib/ -\nmore/ -\n' 'app/main.cpp=#include "lib/lib.h"\n' \
    'lib/lib.h=#pragma once\n' 'more/more.h=#pragma once\n')
expect "an edge nothing uses" 1 "no file of app/ includes more/" "$unused"

cycle=$(tree cycle 'app/ lib/\nlib/ app/\n' 'app/app.h=#include "lib/lib.h"\n' \
    'lib/lib.h=#include "app/app.h"\n')
expect "rooms that include each other" 1 "the rooms include each other" "$cycle"

homeless=$(tree homeless 'lib/ -\n' 'lib/lib.h=#pragma once\n' 'stray/stray.cpp=int main() {}\n')
expect "a file in no room" 1 "stray/stray.cpp: in no room" "$homeless"

nested=$(tree nested 'lib/ -\nlib/inner/ lib/\napp/ lib/\n' 'lib/lib.h=#pragma once\n' \
    'lib/inner/inner.h=#include "lib/lib.h"\n' 'app/main.cpp=#include "lib/lib.h"\n#include "lib/inner/inner.h"\n')
expect "a nested room is a room of its own" 1 "app/ may not include lib/inner/" "$nested"

missing=$(tree missing 'lib/ -\n' 'lib/lib.h=#pragma once\n')
rm "$missing/docs/architecture.md"
expect "no rules to check against" 1 "cannot be read" "$missing"

[ "$failures" -eq 0 ]
