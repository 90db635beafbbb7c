#!/bin/sh
# Open with Kirvo: a second start of the real program hands its file to the
# running one, which takes it as the target (its title names it) and comes
# forward, out of the tray too; files that cannot be the target (missing, a
# FIFO, a line break, a request of 1 MB) change nothing and hold nothing up.
# Runs under openbox with trayer, as a desktop would.
#
# Usage: open_with_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop, openbox, trayer or
# python3 is missing.
set -u
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop openbox trayer python3
song=
launcher=
# A runtime folder of the test's own, so that the channel's socket is found.
export XDG_RUNTIME_DIR="$work/run"
mkdir -m 700 "$XDG_RUNTIME_DIR"

start_xvfb
start_tray
start_openbox

new_home open
printf '[Option]\nTaskTray=1\n' >>"$home/Kirvo.ini"
other=$home/other.mml
printf 't120 efg\n' >"$other"
start

title() {
    xdotool getwindowname "$launcher"
}
titled() {
    case $(title) in "$1 - Kirvo v"*) return 0 ;; *) return 1 ;; esac
}
# A second start with the arguments given; it must end at once with 0.
second() {
    (cd "$work" && KIRVO_HOME=$home exec timeout 20 "$kirvo" "$@") </dev/null >"$work/second.out" 2>"$work/second.err"
    status=$?
    [ "$status" -eq 0 ] || fail "the second start ($*) ended with $status"
}

xprop -id "$launcher" WM_CLASS | grep -q ', "kirvo"$' ||
    fail "the window's class is not kirvo (the desktop entry's StartupWMClass): $(xprop -id "$launcher" WM_CLASS)"

# A file handed over becomes the target.
second "$other"
within 10 titled other.mml || fail "the handed-over file is not the target: $(title)"

# Out of the tray: F11 hides the window there, a second start brings it back.
focus
xdotool key F11
within 10 tray_icon || fail "F11 did not put the window in the tray"
viewable "$launcher" && fail "F11 left the window on the screen"
second "$song"
within 10 viewable "$launcher" || fail "a second start left the window in the tray"
within 10 titled song.mml || fail "the file handed over from the tray is not the target: $(title)"
active=$(xdotool getactivewindow 2>/dev/null)
[ "$active" = "$launcher" ] || fail "the launcher did not come forward (active window $active)"

# What cannot be the target changes nothing.
mkfifo "$home/pipe.mml"
second "$home/pipe.mml"
second "$home/missing.mml"
second "$(printf '%s/a\nb.mml' "$home")"
socket=$(ls "$XDG_RUNTIME_DIR"/kirvo-*.sock) || fail "no channel socket in $XDG_RUNTIME_DIR"
python3 - "$socket" <<'PY' || fail "the 1 MB request could not be sent"
import socket, sys
s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
s.connect(sys.argv[1])
s.settimeout(5)
try:
    s.sendall(b"activate\nfile\n/" + b"a" * (1 << 20))
except (BrokenPipeError, ConnectionResetError, socket.timeout):
    pass  # the holder stops reading at its limit
s.close()
PY
sleep 0.5
titled song.mml || fail "a request that is no usable file changed the target: $(title)"
# ... and the instance still answers.
second "$other"
within 10 titled other.mml || fail "after the bad requests a file is no longer taken: $(title)"
kill -0 "$pid" || fail "the first instance ended"
shot open-with
focus
xdotool key F12
ends F12
echo "open with: passed"
