#!/usr/bin/env bash
# Set-up, Release build and the benchmarks, headless: the distribution functions against
# Boost.Math and R's math library, critical values, whole calculations through the main window,
# start-up to the first painted window and the peak memory of the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh bench
dir=build-bench
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=Release -DSANDSYNLIGHED_BENCH=ON \
    -DBUILD_TESTING=OFF >/dev/null
cmake --build "$dir" -j "$(nproc)" --target bench_cdf bench_inverse bench_calc bench_startup sandsynlighed

export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"

echo "== machine: $(nproc) cores, $(lscpu | sed -n 's/^Model name: *//p' | head -n1)," \
    "$(awk '{print "load average " $1 ", " $2 ", " $3}' /proc/loadavg), $(date -u '+%Y-%m-%d %H:%M UTC')"
echo
echo "== distribution functions over the grid"
"$dir/bench/bench_cdf"
echo "== critical values"
"$dir/bench/bench_inverse"
echo "== whole calculations"
"$dir/bench/bench_calc"
echo "== start-up"
"$dir/bench/bench_startup" --runs=10

# The program itself runs until its window is closed: start it, give it time to paint, read
# its high-water mark of resident memory, and end it.
echo "== the program's peak resident memory (VmHWM after start-up, idle, 3 runs)"
for run in 1 2 3; do
    "$dir/sandsynlighed" 2>/dev/null &
    pid=$!
    sleep 2
    if hwm=$(awk '/^VmHWM:/ {printf "%.1f MiB", $2 / 1024}' "/proc/$pid/status" 2>/dev/null) &&
        [ -n "$hwm" ]; then
        echo "  run $run: $hwm"
    else
        echo "  run $run: the program was not running after 2 s"
    fi
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
done
