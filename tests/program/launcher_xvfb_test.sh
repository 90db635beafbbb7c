#!/bin/sh
# The launcher window of the real program on its own virtual X server, driven
# by keys as a user would: F5 compiles, F3 and a save compile again, F7 shows
# the log, a second start brings the launcher forward, F12 closes and the
# program exits 0 having kept the placement and the history.
#
# Usage: launcher_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb or xdotool is not installed.
set -u
kirvo=$1
bin=$2/bin

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool
new_home home

start_xvfb

KIRVO_HOME=$home "$kirvo" "$song" </dev/null >"$work/kirvo.out" 2>"$work/kirvo.err" &
pid=$!

launcher=$(timeout 30 xdotool search --sync --onlyvisible --name '^song\.mml - Kirvo v') || fail "no launcher window"
launcher=$(echo "$launcher" | head -n 1)
timeout 10 xdotool windowfocus --sync "$launcher" || fail "cannot focus the launcher"

xdotool key F5
within 20 test -f "$home/song.out" || fail "F5 compiled nothing"
grep -q "music data of $song" "$home/song.out" || fail "unexpected output: $(cat "$home/song.out")"

# Watch mode on, then the log window: keys are handled in order, so once the
# log window is there watch mode is on.
rm "$home/song.out"
xdotool key F3 F7
timeout 20 xdotool search --sync --onlyvisible --name '^Log Window - Kirvo$' >/dev/null || fail "F7 showed no log window"
printf 't120 cdef\n' >"$song"
within 20 test -f "$home/song.out" || fail "the save in watch mode compiled nothing"

# The log window has the focus now; a second start brings the launcher forward
# and ends at once.
KIRVO_HOME=$home timeout 20 "$kirvo" "$song" </dev/null >/dev/null 2>&1 || fail "the second start exited $?"
within 10 sh -c "[ \"\$(xdotool getwindowfocus)\" = $launcher ]" || fail "the second start did not bring the launcher forward"

xdotool key F12
within 20 sh -c "! kill -0 $pid 2>/dev/null || grep -q '^State:.*zombie' /proc/$pid/status 2>/dev/null" ||
    fail "F12 did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"

for key in Left Top Width Height; do
    is_number "$(setting Main "$key")" || fail "Main/$key not written"
done
[ "$(setting Main Mode)" = 0 ] || fail "Main/Mode is '$(setting Main Mode)'"
[ "$(setting History His01)" = "$song" ] || fail "History/His01 is '$(setting History His01)'"
# The other windows unload with the launcher: the log window keeps its place.
is_number "$(setting ResultWindow Left)" || fail "the log window's placement was not written"
echo "passed"
