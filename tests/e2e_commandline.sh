#!/usr/bin/env bash
# The real program's command line without any display: --version and --help
# answer and exit, an unknown option says so and fails, export and import
# work on a data folder of their own and touch no other.
#
# Arguments: the kurvel binary, the sample catalogue folder, a scratch folder.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 KURVEL_BINARY DATA_FOLDER SCRATCH_FOLDER" >&2
    exit 2
fi
kurvel=$1
data=$2
scratch=$3

fail() {
    echo "e2e_commandline: FAIL: $*" >&2
    exit 1
}

[ -x "$kurvel" ] || fail "no program at $kurvel"
work=$(mktemp -d "$scratch/e2e_commandline.XXXXXX")
trap 'rm -rf "$work"' EXIT

# No display of any kind: a window would fail to start here.
run() {
    env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$work" timeout 20 "$kurvel" "$@" \
        >"$work/out" 2>"$work/err"
}

run --version || fail "--version exited with $?: $(cat "$work/err")"
[ "$(cat "$work/out")" = "Kurvel 1.10" ] || fail "--version printed: $(cat "$work/out")"
[ ! -s "$work/err" ] || fail "--version wrote to standard error: $(cat "$work/err")"

run --help || fail "--help exited with $?"
grep -q -- '--version' "$work/out" || fail "--help does not name --version: $(cat "$work/out")"

status=0
run --frobnicate || status=$?
[ "$status" -eq 2 ] || fail "an unknown option exited with $status, not 2"
grep -q -- '--frobnicate' "$work/err" || fail "an unknown option is not named: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "an unknown option wrote to standard output"

# Two pictures of the sample catalogue out as an MLT file: one separator
# between them, the data folder left as it was.
before=$(cat "$data"/mojidata.txt "$data"/mojiname.txt | md5sum)
head -n 2 "$data/mojiname.txt" | iconv -f CP932 -t UTF-8 >"$work/titles"
run --data "$data" export --format mlt --titles "$work/titles" "$work/two.mlt" || fail "export exited with $?: $(cat "$work/err")"
[ "$(grep -c '^\[SPLIT\]' "$work/two.mlt")" -eq 1 ] || fail "export did not write two pages: $(cat "$work/two.mlt")"
grep -q '2枚' "$work/err" || fail "export did not say what it wrote: $(cat "$work/err")"
[ "$(cat "$data"/mojidata.txt "$data"/mojiname.txt | md5sum)" = "$before" ] || fail "export changed the data folder"
rm -f "$work/titles" "$work/two.mlt"

# The template files of the corpus into an empty data folder: every page a
# new title, printed in order; a second run adds nothing; the titles of each
# file export back to its very bytes.
corpus="$(dirname "$data")/../shared/corpus/mlt"
if [ -d "$corpus" ]; then
    mkdir "$work/lib"
    : >"$work/lib/mojidata.txt"
    : >"$work/lib/mojiname.txt"
    run --data "$work/lib" import "$corpus" || fail "import exited with $?: $(cat "$work/err")"
    cp "$work/out" "$work/titles"
    count=$(wc -l <"$work/titles")
    [ "$count" -gt 800 ] || fail "import printed $count titles"
    [ "$(wc -l <"$work/lib/mojiname.txt")" -eq "$count" ] || fail "the index does not list every new title"
    run --data "$work/lib" import "$corpus" || fail "a second import exited with $?"
    [ ! -s "$work/out" ] || fail "a second import added: $(head -3 "$work/out")"
    # Each file's titles start with its path below the folder.
    while IFS= read -r -d '' file; do
        label=${file#"$corpus"/}
        format=${label##*.}
        awk -v p="${label%.*} " 'index($0, p) == 1' "$work/titles" >"$work/one"
        [ -s "$work/one" ] || fail "no titles printed for $label"
        run --data "$work/lib" export --format "$format" --titles "$work/one" "$work/one.$format" \
            || fail "export of $label exited with $?: $(cat "$work/err")"
        cmp -s "$work/one.$format" "$file" || fail "$label did not come back byte for byte"
        rm -f "$work/one.$format"
    done < <(find "$corpus" \( -name '*.mlt' -o -name '*.ast' \) -print0)

    # A run that fails writes nothing and says why, with exit status 1.
    before=$(cat "$work/lib"/*.txt | md5sum)
    printf 'a\r\n[SPLIT]\r\nb[END]' >"$work/bad.mlt"
    status=0
    run --data "$work/lib" import "$corpus" "$work/bad.mlt" || status=$?
    [ "$status" -eq 1 ] || fail "an import with a page it cannot keep exited with $status, not 1"
    grep -q 'bad.mlt' "$work/err" || fail "the failed import does not name the file: $(cat "$work/err")"
    [ ! -s "$work/out" ] || fail "the failed import printed titles"
    status=0
    run --data "$work/lib" import "$work/nothing-here" || status=$?
    [ "$status" -eq 1 ] || fail "an import of nothing exited with $status, not 1"
    grep -q 'nothing-here' "$work/err" || fail "the missing path is not named: $(cat "$work/err")"
    [ "$(cat "$work/lib"/*.txt | md5sum)" = "$before" ] || fail "a failed import changed the data folder"
    rm -rf "$work/lib" "$work/titles" "$work/one" "$work/bad.mlt"
fi

# Nothing was written anywhere the program keeps things.
[ -z "$(find "$work" -mindepth 1 -not -name out -not -name err)" ] || fail "the command line wrote files: $(ls -R "$work")"
echo "e2e_commandline: ok"
