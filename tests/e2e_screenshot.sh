#!/usr/bin/env bash
# The real program on a copy of the sample catalogue, under a virtual X
# display: it starts, shows the category tree, shows a picture chosen with the
# keyboard, is photographed at 100 % and at 200 % (the README shows the first),
# shows it as a board post once the browser tab is clicked, and quitting
# through the File menu ends it and stores the settings.
#
# When the output folder lies in the build tree of that binary, the program
# runs as "cmake --install" lays it out, started through its bin/ link; the
# layout is checked first. A program installed for every user (the Debian
# package: bin/kurvel, its files in share/kurvel) runs where it is, as the
# ordinary user running this: each run's fresh home gets the catalogue, the
# preview page goes to the runtime folder, and nothing is written beside the
# program. Otherwise it runs from a program folder made here.
#
# Arguments: the kurvel binary, the sample data folder, the folder to write
# screenshot.png and screenshot@2x.png to (the tests build folder).
set -euo pipefail

if [ $# -ne 3 ]; then
  echo "usage: $0 <kurvel binary> <data folder> <output folder>" >&2
  exit 2
fi
bin=$(readlink -f "$1")
data=$(readlink -f "$2")
out=$(readlink -f "$3")
# ImageMagick's own convert, whatever else is on the PATH.
convert=/usr/bin/convert
for tool in xvfb-run xdotool xwd "$convert"; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is missing (tools/packages.sh installs it)" >&2; exit 1; }
done
[ -x "$bin" ] || { echo "FAIL: no program at $bin" >&2; exit 1; }
mkdir -p "$out"

work=$(mktemp -d)
# Without a session bus Qt's accessibility bridge can wait on one forever
# (seen under the sanitizers): one that is surely not there fails at once.
export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/kurvel-e2e-bus}
# On failure, what the program said goes to the test's output.
trap 'status=$?; [ $status -eq 0 ] || cat "$work"/run-*.log >&2 2>/dev/null; rm -rf "$work"; exit $status' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# The program folder: the program, tree.txt and the sample data beside it (the
# data folder defaults to the program folder). $start is what the user runs.
build=$(dirname "$out")
installed_files=$(dirname "$bin")/../share/kurvel
if [ ! -f "$(dirname "$bin")/tree.txt" ] && [ -f "$installed_files/tree.txt" ]; then
  [ "$(id -u)" -ne 0 ] || fail "run this as an ordinary user to check a program installed for every user"
  prog=$(dirname "$bin")
  files=$(cd "$installed_files" && pwd)
  for f in tree.txt mojidata.txt mojiname.txt mydata.txt; do
    cmp -s "$data/$f" "$files/$f" || fail "$files/$f is not the sample's $f"
  done
  start=$bin
  per_user=1
  listing() { ls -la --time-style=full-iso "$prog" "$files"; md5sum "$files"/*; }
  listing >"$work/installed.before"
  echo "installed for every user: $bin, its files in $files"
elif [ -f "$build/CMakeCache.txt" ] && [ "$(readlink -f "$build/kurvel" 2>/dev/null)" = "$bin" ]; then
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log" >&2; fail "cmake --install"; }
  installed=$(find "$prefix" -path '*/kurvel/kurvel' -type f)
  [ -n "$installed" ] && [ -x "$installed" ] || fail "no program folder with the program in $prefix"
  prog=$(dirname "$(readlink -f "$installed")")
  for f in tree.txt mojidata.txt mojiname.txt mydata.txt; do
    cmp -s "$data/$f" "$prog/$f" || fail "$f is not beside the installed program"
  done
  start=$prefix/bin/kurvel
  [ -L "$start" ] && [ "$(readlink -f "$start")" = "$prog/kurvel" ] || fail "bin/kurvel does not lead to the program"
  desktop=$prefix/share/applications/kurvel.desktop
  [ -f "$desktop" ] || fail "no desktop entry"
  grep -qx 'Exec=kurvel' "$desktop" && grep -qx 'Icon=kurvel' "$desktop" || fail "the desktop entry does not start kurvel with its icon"
  if command -v desktop-file-validate >/dev/null; then desktop-file-validate "$desktop" || fail "desktop entry"; fi
  for size in 64x64 128x128; do
    icon=$prefix/share/icons/hicolor/$size/apps/kurvel.png
    [ "$("$convert" "$icon" -format '%wx%h' info: 2>/dev/null)" = "$size" ] || fail "no $size application icon"
  done
  # Installing again, a newer version say, leaves the user's files alone.
  printf 'mine\r\n' >>"$prog/mydata.txt"
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install, the second time"
  tail -c 6 "$prog/mydata.txt" | grep -q mine || fail "installing again replaced the user's mydata.txt"
  cp "$data/mydata.txt" "$prog/mydata.txt"
  echo "installed: ${prog#"$prefix"/}, bin/kurvel, the desktop entry and its icons"
else
  prog=$work/kurvel
  mkdir -p "$prog"
  cp "$bin" "$prog/kurvel"
  for f in tree.txt mojidata.txt mojiname.txt mydata.txt; do
    cp "$data/$f" "$prog/$f"
    chmod u+w "$prog/$f"
  done
  start=$prog/kurvel
fi
per_user=${per_user:-0}

# Where this run's program keeps its data and its preview page.
data_folder() { if [ "$per_user" = 1 ]; then echo "$work/home-$1/.local/share/Kurvel"; else echo "$prog"; fi; }
page_file() { if [ "$per_user" = 1 ]; then echo "$work/home-$1/kurvel/temp.htm"; else echo "$prog/temp.htm"; fi; }

# One run of the program at a scale; each has its own home and settings.
# A window placement (in twips) roomier than the first-start default.
run() {
  local scale=$1 shot=$2
  local home=$work/home-$scale
  mkdir -p "$home/.config"
  chmod 700 "$home"
  printf '[Pos]\nMainX=0\nMainY=0\nMainW=10500\nMainH=7200\n' > "$home/.config/Kurvel.ini"
  # A real X display, even when the tests around run headless.
  rm -f "$(page_file "$scale")"
  HOME=$home XDG_CONFIG_HOME=$home/.config XDG_RUNTIME_DIR=$home QT_SCALE_FACTOR=$scale QT_QPA_PLATFORM=xcb \
    PROG=$start WORK=$work SHOT=$shot CONVERT=$convert LOG=$work/run-$scale.log PAGE=$(page_file "$scale") \
    BROWSER_SHOT=$work/browser-$scale.png \
    timeout 120 xvfb-run -a -s "-screen 0 2000x1400x24" bash -c "$(declare -f drive); drive"
}

# Runs inside the virtual display.
drive() {
  set -euo pipefail
  cd "$WORK"
  "$PROG" >"$LOG" 2>&1 &
  local pid=$!
  local wid name i
  wid=$(timeout 30 xdotool search --sync --name '^Kurvel$' | head -n 1) || true
  if [ -z "$wid" ]; then
    echo "FAIL: no window called Kurvel appeared" >&2
    cat "$LOG" >&2
    kill "$pid" 2>/dev/null || true
    return 1
  fi
  # The load runs before the first events are handled: wait until it answers.
  sleep 2
  xdotool windowfocus --sync "$wid"
  # Into the tree (focus starts on the tab strip), open the first category,
  # walk down to a picture of the cat.
  xdotool key Tab; sleep 0.3
  xdotool key Home Down Right; sleep 0.3
  for i in $(seq 1 12); do
    xdotool key Down; sleep 0.3
    name=$(xdotool getwindowname "$wid")
    [ "$name" = "Kurvel - 猫の挨拶" ] && break
  done
  name=$(xdotool getwindowname "$wid")
  case "$name" in
    "Kurvel - "?*) echo "showing: ${name#Kurvel - }" ;;
    *) echo "FAIL: no picture was chosen; the caption is '$name'" >&2; kill "$pid"; return 1 ;;
  esac
  sleep 0.5
  xwd -id "$wid" -silent | "$CONVERT" xwd:- "png:$SHOT"

  # A click on the browser tab, the second of the preview pane at the top
  # right, shows the picture as a board post, from the page just written.
  xdotool mousemove --window "$wid" "$(awk -v s="$QT_SCALE_FACTOR" 'BEGIN { print int(372 * s) }')" \
    "$(awk -v s="$QT_SCALE_FACTOR" 'BEGIN { print int(56 * s) }')" click 1
  for i in $(seq 1 25); do
    [ -s "$PAGE" ] && break
    sleep 0.2
  done
  if [ ! -s "$PAGE" ]; then
    echo "FAIL: a click on the browser tab wrote no page at $PAGE" >&2
    kill "$pid"
    return 1
  fi
  sleep 0.5
  xwd -id "$wid" -silent | "$CONVERT" xwd:- "png:$BROWSER_SHOT"

  # Quit through the File menu: Alt to the menu bar, open the first menu, Q.
  xdotool key alt; sleep 0.3
  xdotool key Down; sleep 0.3
  xdotool key q
  for i in $(seq 1 50); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "FAIL: the program did not end after 終了(&Q)" >&2
    kill "$pid"
    return 1
  fi
  wait "$pid"
}

# A photograph of a window, not of an empty or one-coloured area.
check_shot() {
  local shot=$1 min_w=$2 min_h=$3
  local size colours
  [ -s "$shot" ] || { echo "FAIL: no screenshot $shot" >&2; return 1; }
  size=$("$convert" "$shot" -format '%w %h' info:)
  colours=$("$convert" "$shot" -format '%k' info:)
  echo "$(basename "$shot"): ${size/ /x} pixels, $colours colours"
  set -- $size
  [ "$1" -ge "$min_w" ] && [ "$2" -ge "$min_h" ] || { echo "FAIL: the window is only $1x$2" >&2; return 1; }
  [ "$colours" -ge 64 ] || { echo "FAIL: the screenshot looks blank ($colours colours)" >&2; return 1; }
}

# The board post shows the title in red and the name in green, which the
# plain text view has nowhere but in a few toolbar icons: a page that did not
# render adds neither to the window.
pixels() {
  "$convert" "$1" -alpha off -fuzz 20% -fill black +opaque "$2" -fill white -opaque "$2" \
    -format '%[fx:round(mean*w*h)]' info:
}
check_browser() {
  local scale=$1 text_shot=$2 shot=$work/browser-$1.png page colour n before
  page=$(page_file "$scale")
  iconv -f CP932 -t UTF-8 "$page" | grep -q '猫の挨拶' || fail "the page at $page does not show the picture"
  for colour in red green; do
    n=$(pixels "$shot" "$colour")
    before=$(pixels "$text_shot" "$colour")
    echo "browser-$scale: $n $colour pixels, $before on the text tab"
    [ "$n" -ge $((before + 150 * scale * scale)) ] || fail "the browser tab shows no board post (too few $colour pixels)"
  done
}

# What the program stored and where its data is after a run.
check_run() {
  local scale=$1 text_shot=$2 ini=$work/home-$1/.config/Kurvel.ini folder
  folder=$(data_folder "$scale")
  grep -q "^MojiePath=$folder" "$ini" || fail "quitting did not store the data folder $folder: $(cat "$ini")"
  grep -q '^MainW=' "$ini" || fail "quitting did not store the placement"
  check_browser "$scale" "$text_shot"
  if [ "$per_user" = 1 ]; then
    # A fresh home: the first start copied the sample in, tree.txt too, as
    # the installed one is not the user's to change.
    for f in tree.txt mojidata.txt mojiname.txt mydata.txt; do
      cmp -s "$data/$f" "$folder/$f" || fail "the first start did not copy $f into $folder"
    done
    [ ! -e "$prog/temp.htm" ] && [ ! -e "$files/temp.htm" ] || fail "a page was written beside the program"
    listing | diff "$work/installed.before" - || fail "the program's folders changed"
  fi
}

run 1 "$out/screenshot.png"
check_shot "$out/screenshot.png" 600 400
check_run 1 "$out/screenshot.png"

run 2 "$out/screenshot@2x.png"
check_shot "$out/screenshot@2x.png" 1200 800
check_run 2 "$out/screenshot@2x.png"
echo "PASS"
