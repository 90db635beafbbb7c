#!/bin/sh
# Watch mode in the real program on its own virtual X server, when the
# target's folder is renamed away and back: the launcher lets the target go
# (its title names no file), waits for it, and once the folder is back takes
# it as the target again, with watch mode on, and compiles it (the generated
# file is written anew). A save after that is compiled as before.
#
# Usage: watch_return_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo or xprop is missing. With
# KIRVO_SHOTS naming a folder, screenshots of the launcher after a compile and
# while it waits are left there. With KIRVO_WM naming a window manager
# (openbox), it runs under that one.
set -u
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop
song=
launcher=

title_is() {
    case $(xdotool getwindowname "$launcher" 2>/dev/null) in $1) return 0 ;; *) return 1 ;; esac
}

# The generated file holds what the fake compiler writes for the song.
generated() {
    grep -q "^music data of .*song.mml$" "$songs/song.out" 2>/dev/null
}

# Saves the song with TEXT and tells whether a compile followed soon. On a
# busy machine the key that turned watch mode on may not have been taken yet
# at the first save, so the caller saves again until one is compiled.
save_compiled() {
    printf '%s\n' "$1" >"$song"
    tries=0
    until generated; do
        [ "$tries" -lt 50 ] || return 1
        tries=$((tries + 1))
        sleep 0.02
    done
}

start_xvfb
if [ "${KIRVO_WM:-}" = openbox ]; then
    require_tools openbox
    start_openbox
fi

new_home return
songs=$home/songs
mkdir -p "$songs"
mv "$song" "$songs/song.mml"
song=$songs/song.mml
start
xdotool key F3
within 20 save_compiled 't120 cdef' || fail "watch mode did not compile the save"
shot watch-compiled

# Renamed away: after the grace of a second the target is let go.
rm -f "$songs/song.out"
mv "$songs" "$home/songs.away"
within 20 title_is 'Kirvo v*' || fail "the launcher kept a target that went away: $(xdotool getwindowname "$launcher")"
sleep 0.5
shot watch-waiting
[ -e "$songs/song.out" ] && fail "a compile ran while the target was away"

# Back: the target again, compiled at once, watch mode on.
mv "$home/songs.away" "$songs"
within 20 title_is 'song.mml - Kirvo v*' || fail "the target did not come back: $(xdotool getwindowname "$launcher")"
within 20 generated || fail "the target that came back was not compiled"
shot watch-back
rm -f "$songs/song.out"
within 20 save_compiled 't120 cdefg' || fail "watch mode did not compile a save after the target came back"

focus
xdotool key F12
ends F12
echo "passed"
