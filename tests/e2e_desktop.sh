#!/usr/bin/env bash
# The real program on a Japanese desktop (LANG=ja_JP.UTF-8) under a virtual X
# display: Qt's own dialogs speak Japanese (the open-file dialog is titled
# 開く, and a message box's buttons are not those of an English desktop), a title too long for its list shows whole in a tooltip wider than
# the list, and the bar beside the browsing pane, dragged wider, keeps its
# place across a restart.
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
    echo "e2e_desktop: FAIL: $*" >&2
    exit 1
}

for tool in xvfb-run xauth xdotool xwd iconv awk timeout /usr/bin/convert /usr/bin/compare; do
    command -v "$tool" >/dev/null || fail "$tool is missing (tools/packages.sh installs it)"
done
[ -x "$kurvel" ] || fail "no program at $kurvel"
[ -f "$data/tree.txt" ] || fail "no tree.txt in $data"

if [ -z "${KURVEL_E2E_ON_XVFB:-}" ]; then
    export KURVEL_E2E_ON_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" bash "$0" "$@"
fi

export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/kurvel-e2e-bus}
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/e2e_desktop.XXXXXX")
pid=
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    fi
    [ "${status:-1}" -eq 0 ] || cat "$work/kurvel.log" >&2 2>/dev/null || true
    rm -rf "$work"
}
trap 'status=$?; cleanup' EXIT

# One picture whose title is far wider than the list: the part that tells it
# apart is at its end.
app="$work/app"
mkdir -p "$app" "$work/home" "$work/config" "$work/runtime"
chmod 700 "$work/runtime"
cp "$kurvel" "$app/kurvel"
cp "$data/tree.txt" "$app/"
title='（＿＾ω＾）ブーン　おっおっおっ　長いタイトルの見分けがつくかどうか　001-83 #2'
printf '[MojieName=%s]\r\n（＾ω＾）\r\n[END]\r\n' "$title" | iconv -f UTF-8 -t CP932 >"$app/mojidata.txt"
printf '%s\r\n' "$title" | iconv -f UTF-8 -t CP932 >"$app/mojiname.txt"
: >"$app/mydata.txt"
# A window roomy enough to widen the pane in.
ini=$work/config/Kurvel.ini
printf '[Pos]\r\nMainX=0\r\nMainY=0\r\nMainW=12000\r\nMainH=7200\r\n' >"$ini"

start() {
    HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/runtime" QT_QPA_PLATFORM=xcb \
        LANG=${1:-ja_JP.UTF-8} LC_ALL= LANGUAGE= "$app/kurvel" >>"$work/kurvel.log" 2>&1 &
    pid=$!
    wid=$(timeout 60 xdotool search --sync --onlyvisible --name '^Kurvel$' | head -n 1) || true
    [ -n "$wid" ] || fail "the main window did not appear"
    sleep 1
    timeout 10 xdotool windowfocus --sync "$wid" || fail "could not give the main window the focus"
}

# Opens the File menu (Alt to the menu bar, Down; Alt+F would be the tab
# お気に入り(&F) too) and waits until it shows, then types the item's key. A
# busy machine (the sanitizer build among other tests) can be slower than
# any fixed pause.
file_menu() {
    local attempt
    for attempt in 1 2 3; do
        timeout 10 xdotool windowfocus --sync "$wid" 2>/dev/null || true
        xdotool key Escape
        sleep 0.2
        # A tooltip may still be up: wait for a window that was not.
        local before opened=
        before=$(others | awk '{ print $1 }')
        xdotool key alt
        sleep 0.3
        xdotool key Down
        for _ in $(seq 50); do
            opened=$(others | awk '{ print $1 }' | grep -vxF "$before" || true)
            [ -n "$opened" ] && break
            sleep 0.1
        done
        if [ -n "$opened" ]; then
            sleep 0.2
            xdotool key "$1"
            return 0
        fi
    done
    return 1
}

# Closes the open-file dialog and waits until it is gone. The key goes to the
# dialog itself: while it is up, the main window refuses keys, and a slow
# machine can bring the dialog up late, after the focus went back.
close_open_dialog() {
    local dialog
    for _ in $(seq 30); do
        dialog=$(window_named 開く)
        [ -z "$dialog" ] && return 0
        timeout 5 xdotool windowfocus --sync "$dialog" 2>/dev/null || true
        xdotool key Escape
        sleep 0.3
    done
    fail "the open-file dialog did not close; windows: $(names | tr '\n' ' ')"
}

quit() {
    local attempt
    close_open_dialog
    for attempt in 1 2 3; do
        file_menu q || true
        for _ in $(seq 50); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.2
        done
        kill -0 "$pid" 2>/dev/null || break
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not end after 終了(&Q); windows: $(names | tr '\n' ' ')"
    wait "$pid" || fail "the program ended with an error"
    pid=
}

names() { xdotool search --onlyvisible --name . getwindowname %@ 2>/dev/null || true; }

# A visible window with this very name. Matched here: xdotool's own pattern
# does not find a Japanese name.
window_named() {
    local w
    for w in $(xdotool search --onlyvisible --name . 2>/dev/null); do
        [ "$(xdotool getwindowname "$w" 2>/dev/null)" = "$1" ] && echo "$w" && return 0
    done
    return 0
}

stored() { tr -d '\r' <"$ini" | awk -F= -v k="$1" '$1 == k { print $2 }'; }

# Visible windows of the program other than the main one, as "id width".
others() {
    local w
    for w in $(xdotool search --onlyvisible --class kurvel 2>/dev/null); do
        [ "$w" = "$wid" ] && continue
        eval "$(xdotool getwindowgeometry --shell "$w")"
        echo "$w $WIDTH"
    done
}

# The delete question (OK and Cancel) photographed, then cancelled.
photograph_question() {
    local box=
    xdotool key Delete
    for _ in $(seq 50); do
        box=$(others | awk '{ print $1; exit }')
        [ -n "$box" ] && break
        sleep 0.1
    done
    [ -n "$box" ] || fail "Del asked nothing"
    sleep 0.5
    xwd -id "$box" -silent | /usr/bin/convert xwd:- "png:$1"
    xdotool key Escape
    sleep 0.5
    timeout 10 xdotool windowfocus --sync "$wid" || fail "could not give the main window the focus back"
}

start
photograph_question "$work/question-ja.png"

# The open-file dialog of 外部データの追加(&A), in Japanese.
for attempt in 1 2 3; do
    file_menu a || continue
    for _ in $(seq 50); do
        names | grep -qx '開く' && break 2
        sleep 0.2
    done
    xdotool key Escape Escape
    sleep 0.3
done
names | grep -qx '開く' || fail "no open-file dialog titled 開く; windows: $(names | tr '\n' ' ')"
echo "the open-file dialog is titled 開く"
close_open_dialog
# One asked for again while the first was slow to come shows now or never.
sleep 1
close_open_dialog

# In the tree, その他 (the last category, for titles no category names)
# opened: the long title is the row below it. Under the mouse, its tooltip
# holds the whole title, so it is wider than the tree.
timeout 10 xdotool windowfocus --sync "$wid" || fail "could not give the main window the focus again"
xdotool mousemove --window "$wid" 90 62 click 1
sleep 0.3
xdotool key End Right
sleep 0.5
tip=
for hover in 1 2 3 4 5; do
    # A busy machine can let a hover pass unseen: move away and back.
    xdotool mousemove --window "$wid" 150 222
    sleep 0.2
    xdotool mousemove --window "$wid" 152 224
    for _ in $(seq 20); do
        tip=$(others | awk '$2 > 300 { print $2; exit }')
        [ -n "$tip" ] && break 2
        sleep 0.1
    done
    xdotool mousemove --window "$wid" 600 5
    sleep 0.3
done
[ -n "$tip" ] || fail "no tooltip wider than the list over the long title (windows: $(others | tr '\n' ' '))"
echo "the long title's tooltip is $tip pixels wide"
xdotool mousemove --window "$wid" 600 5
sleep 0.3

# The bar right of the browsing pane (3855 twips: 257 pixels), dragged right.
xdotool mousemove --window "$wid" 260 300 mousedown 1
sleep 0.2
xdotool mousemove --window "$wid" 340 300
sleep 0.2
xdotool mousemove --window "$wid" 420 300
sleep 0.2
xdotool mouseup 1
sleep 0.3
quit
widened=$(stored ViewW)
[ -n "$widened" ] && [ "$widened" -gt 5500 ] || fail "the dragged pane's width was not stored (ViewW=$widened)"
echo "the pane was dragged to $widened twips"

# Tomorrow: the same width, stored again as it was found.
start
quit
[ "$(stored ViewW)" = "$widened" ] || fail "after a restart the pane is $(stored ViewW) twips, not $widened"
echo "the pane kept its width across a restart"

# The same question on an English desktop: the program's own words are the
# same, so the buttons alone make the two photographs differ.
start C
photograph_question "$work/question-c.png"
quit
differ=$(/usr/bin/compare -metric AE "$work/question-ja.png" "$work/question-c.png" null: 2>&1 || true)
case "$differ" in
    0 | "") fail "the delete question looks the same on a Japanese and an English desktop" ;;
esac
echo "the delete question's buttons follow the desktop's language ($differ pixels differ)"
