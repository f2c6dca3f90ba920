#!/usr/bin/env bash
# Every window's captions whole and every window on the screen, as on a real
# Japanese desktop: the window test again, on a 1280x800 virtual X display
# with LANG=ja_JP.UTF-8, at 100 % and at 200 %. The desktop's own fonts can
# ask more room than the headless platform's.
#
# Arguments: the kurvel binary (unused), the sample catalogue folder (unused),
# the tests' build folder, where tst_windowfit is.
set -euo pipefail

if [ $# -ne 3 ]; then
    echo "usage: $0 KURVEL_BINARY DATA_FOLDER TESTS_FOLDER" >&2
    exit 2
fi
test=$3/tst_windowfit
command -v xvfb-run >/dev/null || { echo "e2e_windowfit: FAIL: xvfb-run is missing (tools/packages.sh installs it)" >&2; exit 1; }
[ -x "$test" ] || { echo "e2e_windowfit: FAIL: no $test; build all targets first" >&2; exit 1; }

export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/kurvel-e2e-bus}
runtime=$(mktemp -d)
trap 'rm -rf "$runtime"' EXIT
chmod 700 "$runtime"
for scale in 1 2; do
    echo "== at $((scale * 100)) %"
    XDG_RUNTIME_DIR=$runtime LANG=ja_JP.UTF-8 LC_ALL= LANGUAGE= QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=$scale \
        timeout 300 xvfb-run -a -s "-screen 0 1280x800x24 -nolisten tcp" "$test" -silent ||
        { echo "e2e_windowfit: FAIL at $((scale * 100)) %" >&2; exit 1; }
done
