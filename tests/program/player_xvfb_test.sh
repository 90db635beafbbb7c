#!/bin/sh
# Playing in the real program on its own virtual X server, with a player that
# plays for a minute and records its process ids: the play after a compile and
# F6 twice leave exactly one player (with what it started) running; the
# popup's Stop Playing ends it; the player gets its configured parameters,
# the song's path with a blank and a semicolon as one argument. Then under a
# window manager with a tray: the tray menu's item plays and stops too.
#
# Usage: player_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop, openbox or trayer
# is missing. With KIRVO_SHOTS naming a folder, screenshots of the launcher
# while it plays and after the stop are left there (needs import from
# imagemagick).
set -u
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop openbox trayer
song=
launcher=
log=

# The players are left running by the program's end: they go with the test.
stop_players() {
    for f in "$work"/*/log/players "$work"/*/log/sleeps; do
        [ -f "$f" ] && while read -r p; do kill "$p" 2>/dev/null; done <"$f"
    done
    cleanup
}
trap stop_players EXIT

# The recorded processes of FILE (players or sleeps) that still run.
running_of() {
    [ -f "$log/$1" ] || return 0
    while read -r p; do
        gone "$p" || echo "$p"
    done <"$log/$1"
}

count_lines() {
    if [ -f "$1" ]; then wc -l <"$1" | tr -d ' '; else echo 0; fi
}

# N players have been started.
started() {
    [ "$(count_lines "$log/players")" -ge "$1" ]
}

# Exactly one player, and its sleep, run: the last one started.
only_the_last_runs() {
    [ "$(running_of players)" = "$(tail -n 1 "$log/players")" ] &&
        [ "$(running_of sleeps)" = "$(tail -n 1 "$log/sleeps")" ]
}

none_runs() {
    [ -z "$(running_of players)" ] && [ -z "$(running_of sleeps)" ]
}

# A program folder whose configuration compiles song.mml into song.out and
# plays that with the sleeping player; the folder's name has a blank and a
# semicolon, the song's path reaches the player whole.
player_home() {
    home="$work/$1 a;b"
    log=$home/log
    song=$home/song.mml
    mkdir -p "$home/cfg" "$log"
    printf 't120 cde\n' >"$song"
    cat >"$home/cfg/fake.ini" <<EOF2
[Configure]
Console=$bin/fake-compiler-writes
Extension=out
Player=$bin/sleeping-player
PlayerParameters="\$filepath\$log" --song "\$generated\$" end
[Option]
UseCUI=1
CUIWindowState=2
DetectError=0
UseGUI=1
[Script]
Line=1
Line1="$bin/fake-compiler-writes" "\$filepath\$\$filename\$" out
EOF2
    printf '[Setting]\nDefault=fake\n' >"$home/Kirvo.ini"
}

start_xvfb

# Without a window manager: F5 compiles and plays, F6 twice plays again from
# the start; one player runs at a time.
player_home plain
start
xdotool key F5
within 20 started 1 || fail "the play after the compile started no player"
within 10 only_the_last_runs || fail "after the compile's play: running '$(running_of players)'"
printf -- '--song\n%s\nend\n' "$home/song.out" | cmp -s - "$log/args" || fail "the player got: $(cat "$log/args")"
for n in 2 3; do
    focus
    xdotool key F6
    within 20 started "$n" || fail "F6 started no player ($n)"
    within 10 only_the_last_runs || fail "after F6 ($n) running: '$(running_of players)' '$(running_of sleeps)'"
done
shot playing
# The popup's item reads Stop Playing (access key P) and ends the player.
focus
xdotool key F9
sleep 0.5
shot popup-stop-playing
xdotool key p
within 10 none_runs || fail "Stop Playing left running: '$(running_of players)' '$(running_of sleeps)'"
[ "$(count_lines "$log/players")" = 3 ] || fail "Stop Playing started a player"
sleep 1.5
shot stopped
# The item plays again once nothing plays.
focus
xdotool key F9
sleep 0.5
xdotool key p
within 20 started 4 || fail "Play after the stop started no player"
within 10 only_the_last_runs || fail "after Play again running: '$(running_of players)'"
focus
xdotool key F12
ends F12

# Under a window manager with a tray: the tray menu's Play item stops the
# player that plays and then plays again.
start_tray
start_openbox
player_home tray
printf 'out\n' >"$home/song.out"
printf '[Option]\nTaskTray=1\n' >>"$home/Kirvo.ini"
start
xdotool key F6
within 20 started 1 || fail "F6 started no player under the window manager"
focus
xdotool key F6
within 20 started 2 || fail "the second F6 started no player under the window manager"
within 10 only_the_last_runs || fail "under the window manager running: '$(running_of players)'"
focus
xdotool key F11
within 10 tray_icon || fail "no tray icon"
# About, Set Target File, Recent Used, Watch, Execute Compiling, then Play.
tray_play_item() {
    xdotool mousemove --window "$icon" 5 5 click 3
    sleep 0.5
    [ -n "${1:-}" ] && shot "$1"
    xdotool key --repeat 6 --delay 30 Down
    xdotool key Return
}
tray_play_item tray-stop-playing
within 10 none_runs || fail "the tray menu's Stop Playing left running: '$(running_of players)'"
[ "$(count_lines "$log/players")" = 2 ] || fail "the tray menu's Stop Playing started a player"
sleep 1.5
within 10 tray_icon || fail "no tray icon after the stop"
tray_play_item
within 20 started 3 || fail "the tray menu's Play started no player"
within 10 only_the_last_runs || fail "after the tray menu's Play running: '$(running_of players)'"
# Exit, the menu's last item, ends the program and leaves the player playing.
xdotool mousemove --window "$icon" 5 5 click 3
sleep 0.5
xdotool key Up Return
ends "the tray menu's Exit"
only_the_last_runs || fail "Exit ended the player"
echo "PASSED"
