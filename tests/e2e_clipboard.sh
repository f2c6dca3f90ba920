#!/usr/bin/env bash
# The real program on a real X display: pick pictures in the title list with
# the keyboard, copy each with the copy-all shortcut, read the X clipboard
# back with xclip and compare it byte for byte with the record's body as the
# file holds it (CR LF line ends).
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
    echo "e2e_clipboard: FAIL: $*" >&2
    exit 1
}

for tool in xvfb-run xauth xclip xdotool iconv awk cmp timeout; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/packages.sh installs it)"
done
[ -x "$kurvel" ] || fail "no program at $kurvel"
for f in tree.txt mojidata.txt mojiname.txt mydata.txt; do
    [ -f "$data/$f" ] || fail "no $f in $data"
done

# A display of our own, whatever the caller has.
if [ -z "${KURVEL_E2E_ON_XVFB:-}" ]; then
    export KURVEL_E2E_ON_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

# Without a session bus Qt's accessibility bridge can wait on one forever
# (seen under the sanitizers): one that is surely not there fails at once.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/kurvel-e2e-bus}
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/e2e_clipboard.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# The program reads tree.txt beside itself and, on a first start, its data there too.
app="$work/app"
mkdir -p "$app" "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$kurvel" "$app/kurvel"
cp "$data/tree.txt" "$data/mojidata.txt" "$data/mojiname.txt" "$data/mydata.txt" "$app/"
chmod u+w "$app"/*.txt

HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
    "$app/kurvel" >"$work/kurvel.log" 2>&1 &
pid=$!

wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Kurvel$' | head -n 1) || true
[ -n "$wid" ] || { cat "$work/kurvel.log" >&2; fail "the main window did not appear"; }
timeout 10 xdotool windowfocus --sync "$wid" || fail "could not give the main window the focus"

caption() { xdotool getwindowname "$wid"; }

# Waits (tenths of a second, $2, default 100) until the caption differs from
# $1 and names a picture; prints it.
wait_caption_change() {
    local before=$1 now
    for _ in $(seq "${2:-100}"); do
        now=$(caption)
        if [ "$now" != "$before" ] && [ "${now#Kurvel - }" != "$now" ]; then
            printf '%s' "$now"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# The body by the lookup rule: after the first "[MojieName=" title "]", from
# the marker line's end up to the first "[END]". Bytes, not characters.
iconv -f CP932 -t UTF-8 "$app/mojidata.txt" >"$work/mojidata.utf8" || fail "mojidata.txt is not CP932"
expected_body() {
    TITLE=$1 LC_ALL=C awk 'BEGIN { RS = "\001" }
        { buf = buf $0 }
        END {
            title = ENVIRON["TITLE"]
            a = index(buf, "[MojieName=" title "]")
            if (a == 0) exit 1
            r = index(substr(buf, a), "[END]")
            if (r == 0) exit 1
            s = a + length(title) + 14
            n = (a + r - 1) - s
            if (n < 0) exit 1
            printf "%s", substr(buf, s, n)
        }' "$work/mojidata.utf8"
}

# Copies with Ctrl+A and checks the X clipboard against the record of the title in the caption.
copy_and_check() {
    local shown=$1 title
    title=${shown#Kurvel - }
    expected_body "$title" >"$work/expected" || fail "no record titled '$title' in mojidata.txt"
    [ -s "$work/expected" ] || fail "record '$title' is empty; pick another picture"
    grep -q $'\r$' "$work/expected" || fail "record '$title' has no CR LF line ends to check"
    xdotool key ctrl+a
    for _ in $(seq 100); do
        if timeout 5 xclip -o -selection clipboard -t UTF8_STRING >"$work/clipboard" 2>/dev/null \
            && cmp -s "$work/expected" "$work/clipboard"; then
            echo "e2e_clipboard: '$title' copied exactly ($(wc -c <"$work/expected") bytes)"
            return 0
        fi
        sleep 0.1
    done
    echo "--- expected" >&2
    od -c "$work/expected" | head -n 20 >&2
    echo "--- clipboard" >&2
    od -c "$work/clipboard" | head -n 20 >&2
    fail "the clipboard does not hold the body of '$title'"
}

# The list tab by its access key, then Tab until the list has the focus;
# entering it chooses nothing, Home then picks its first title and the
# caption names it (Home does nothing to the other controls on the way).
xdotool key alt+l
first=
for _ in $(seq 12); do
    xdotool key Tab Home
    if first=$(wait_caption_change "Kurvel" 10); then
        break
    fi
done
[ -n "$first" ] || fail "the title list never took the focus"

# Arrow keys pick the next pictures; each copy must follow.
xdotool key Down
second=$(wait_caption_change "$first") || fail "Down did not pick another title"
copy_and_check "$second"

xdotool key Down
third=$(wait_caption_change "$second") || fail "the second Down did not pick another title"
copy_and_check "$third"

kill -0 "$pid" 2>/dev/null || fail "the program ended during the test"
echo "e2e_clipboard: PASS"
