#!/usr/bin/env bash
# The real program's command line without any display: --version and --help
# answer and exit, an unknown option says so and fails, and none of them
# touches the data folder.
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

# Nothing was written anywhere the program keeps things.
[ -z "$(find "$work" -mindepth 1 -not -name out -not -name err)" ] || fail "the command line wrote files: $(ls -R "$work")"
echo "e2e_commandline: ok"
