#!/usr/bin/env bash
# Builds the benchmarks and prints one line per measure: "name value goal",
# each against its own floor, on the 30 MB collection (corpus/big) and on a
# 300,000-picture collection made from it. Medians of RUNS runs (default 5).
#
#   bash tools/bench.sh            the table
#   bash tools/bench.sh --google   and after it the Google Benchmark programs
#
# KURVEL_SHARED (default ../shared) is where corpus/ is; KURVEL_BENCH_WORK
# (default /tmp/kurvel-bench) keeps the generated collection between runs.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
shared=$(cd "${KURVEL_SHARED:-$root/../shared}" && pwd)
big=$shared/corpus/big
build=$root/build-bench
work=${KURVEL_BENCH_WORK:-/tmp/kurvel-bench}
runs=${RUNS:-5}
export QT_QPA_PLATFORM=offscreen

[ -f "$big/mojidata.txt" ] || { echo "no collection at $big" >&2; exit 1; }
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DKURVEL_BENCH=ON -DKURVEL_SHARED="$shared" >/dev/null
google=(bench_load bench_click bench_lookup bench_delete bench_search bench_import bench_codec)
cmake --build "$build" -j"$(nproc)" --target make_collection probe_startup probe_window "${google[@]}" >/dev/null
mkdir -p "$work"
if [ ! -f "$work/300k/mojidata.txt" ]; then
    "$build/bench/make_collection" "$work/300k.part" 300000 >/dev/null
    rm -rf "$work/300k" && mv "$work/300k.part" "$work/300k"
fi

median() { sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
now() { date +%s%N; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2fx", a / b }'; }
dataBytes() { cat "$1"/mojidata.txt "$1"/mojiname.txt "$1"/mydata.txt | wc -c; }

# The program reads its data folder from the settings and tree.txt from its own folder.
probe=$work/probe
mkdir -p "$probe"
cp -f "$build/bench/probe_startup" "$probe/probe_startup.new" && mv -f "$probe/probe_startup.new" "$probe/probe_startup"
home() {
    mkdir -p "$work/home-$1/.config"
    printf '[Version]\nVersion=1.10\n[Setting]\nMojiePath=%s\n' "$2" >"$work/home-$1/.config/Kurvel.ini"
    echo "$work/home-$1"
}

for set in big 300k; do
    data=$big
    [ "$set" = 300k ] && data=$work/300k
    cp "$data/tree.txt" "$probe/tree.txt"
    h=$(home "$set" "$data")
    files=("$data/mojidata.txt" "$data/mojiname.txt" "$data/mydata.txt")
    cat "${files[@]}" >/dev/null # both sides start from the page cache

    # Start to a loaded, painted window, as a whole process, against iconv of the same files.
    start=$(for _ in $(seq "$runs"); do
        t=$(now); HOME=$h timeout 600 "$probe/probe_startup" >/dev/null 2>&1; echo $(($(now) - t))
    done | median)
    floor=$(for _ in $(seq "$runs"); do
        t=$(now); iconv -f CP932 -t UTF-16LE "${files[@]}" >/dev/null; echo $(($(now) - t))
    done | median)
    echo "load_vs_iconv_$set $(ratio "$start" "$floor") <=1.3x"

    # Peak memory of a start and one reload, against the size of the files.
    peak=$(for _ in $(seq 3); do
        HOME=$h timeout 600 "$probe/probe_startup" --reload 2>/dev/null | awk '/^peak_kb/ { print $2 * 1024 }'
    done | median)
    echo "reload_memory_$set $(ratio "$peak" "$(dataBytes "$data")") <=3.0x"

    # The window's own figures, through its handlers.
    out=$(timeout 1800 "$build/bench/probe_window" "$data" "$runs" 2>/dev/null)
    get() { awk -v k="$1" '$1 == k { print $2 }' <<<"$out"; }
    echo "delete_vs_iconv_qsavefile_$set $(ratio "$(get delete_ms)" "$(get delete_floor_ms)") <=1.2x"
    echo "click_after_change_$set $(get click_after_change_ms)ms <16ms"
    echo "data_search_$set $(get data_search_ms)ms <500ms"
    echo "title_search_$set $(get title_search_ms)ms <16ms"
    echo "title_search_first_$set $(get title_search_first_ms)ms (the first, once; not a median)"
    echo "filter_keystroke_$set $(get filter_keystroke_ms)ms <16ms"
    echo "filter_first_keystroke_$set $(get filter_first_keystroke_ms)ms <16ms"
    echo "filter_ready_$set $(get filter_ready_ms)ms (once, on coming to the box)"
done

if [ "${1:-}" = --google ]; then
    for b in "${google[@]}"; do
        echo "== $b"
        "$build/bench/$b"
    done
fi
