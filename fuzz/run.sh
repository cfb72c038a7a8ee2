#!/usr/bin/env bash
# Builds the libFuzzer targets with clang in build-fuzz (configuring it if need be) and runs
# each from its committed seed corpus for a bounded time: FUZZ_SECONDS each, 25 by default.
# A crash, a sanitizer report, an input taking over a second or a leak fails the run; the input
# that did it is kept in build-fuzz/fuzz/artifacts/. The committed corpora are never written:
# each run works on a scratch copy.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh fuzz

seconds="${FUZZ_SECONDS:-25}"
dir=build-fuzz
targets=(fuzz_conversions fuzz_command fuzz_binding)

if [ ! -f "$dir/CMakeCache.txt" ]; then
    CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DSANDSYNLIGHED_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
fi
cmake --build "$dir" -j "$(nproc)" --target "${targets[@]}"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
artifacts="$dir/fuzz/artifacts"

passed=0
failed=0
for target in "${targets[@]}"; do
    corpus="$scratch/$target"
    mkdir -p "$corpus"
    cp fuzz/corpus/"$target"/* "$corpus"/
    log="$scratch/$target.log"
    if QT_QPA_PLATFORM=offscreen "$dir/fuzz/$target" -max_total_time="$seconds" -timeout=1 \
        -rss_limit_mb=2048 -dict="fuzz/$target.dict" -print_final_stats=1 \
        -artifact_prefix="$scratch/$target-" "$corpus" >"$log" 2>&1; then
        runs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")"
        echo "$target: ${runs:-?} inputs in ${seconds} s, clean"
        passed=$((passed + 1))
    else
        echo "$target: FAILED; the end of its log:"
        tail -n 80 "$log"
        mkdir -p "$artifacts"
        cp "$scratch/$target"-* "$artifacts"/ 2>/dev/null || true
        echo "$target: the failing input is kept in $artifacts"
        failed=$((failed + 1))
    fi
done

echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
