#!/bin/sh
# The launcher under a window manager (openbox) with a system tray (trayer),
# on its own virtual X server: every item of the tray icon's menu runs and the
# program lives on (Exit ends it with status 0), one double click on the icon
# always brings the window back, and a compile started by watch mode shows the
# log window (beside the launcher, with the program's icon) without taking the
# keyboard from the program the user types in, while F5 brings it forward.
#
# Usage: window_manager_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop, openbox, trayer or
# xmessage is missing. With KIRVO_SHOTS naming a folder, screenshots of the
# launcher positions, the log window after a failure and the tray menu are
# left there (needs import from imagemagick).
set -u
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop openbox trayer xmessage
editor=
stop_extras() {
    [ -n "$editor" ] && kill "$editor" 2>/dev/null
    cleanup
}
trap stop_extras EXIT

start_xvfb
start_tray
start_openbox

hidden() {
    ! viewable "$1"
}

alive() {
    kill -0 "$pid" 2>/dev/null && ! grep -q '^State:.*zombie' "/proc/$pid/status" 2>/dev/null
}

# X, Y, width and height of a window.
geometry() {
    xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
        /^  Width:/ { w = $2 } /^  Height:/ { h = $2 } END { print x, y, w, h }'
}

focused() {
    [ "$(xdotool getwindowfocus)" = "$1" ]
}

# The viewable override-redirect windows (open menus) on the screen.
menu_open() {
    for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        case $info in *'Override Redirect State: yes'*'Map State: IsViewable'* | \
            *'Map State: IsViewable'*'Override Redirect State: yes'*) return 0 ;; esac
    done
    return 1
}

to_tray() {
    focus
    xdotool key F11
    within 10 hidden "$launcher" || fail "F11 did not hide the window ($1)"
    within 10 tray_icon || fail "no tray icon ($1)"
}

# Opens the tray icon's menu and chooses its item N (counted from 1 over the
# enabled items, separators left out).
tray_menu_item() {
    xdotool mousemove --window "$icon" 5 5 click 3
    within 10 menu_open || fail "a right click on the tray icon opened no menu (item $1)"
    [ "$1" = 1 ] && shot tray-menu
    xdotool key --repeat "$1" --delay 30 Down
    xdotool key Return
}

# Whatever the item opened (a window, a submenu) is closed with Escape until
# no menu and no window but the launcher's is left in front.
close_what_opened() {
    sleep 0.5
    for _ in 1 2 3; do
        menu_open || [ "$(xdotool getwindowfocus)" != "$launcher" ] || break
        xdotool key Escape
        sleep 0.3
    done
}

# The tray menu's every item; the window stays in the tray until Show.
new_home tray
printf 'log\n' >"$home/song.log"  # the Log item is enabled
printf '[Option]\nTaskTray=1\n' >>"$home/Kirvo.ini"
start
to_tray menu
# About, Set Target File, Recent Used, Watch, Execute Compiling, Play, Log
# Window, Configure, Script setting, Player setting.
for item in 1 2 3 4 5 6 7 8 9 10; do
    within 10 tray_icon || fail "no tray icon before item $item"
    tray_menu_item "$item"
    sleep 0.5
    alive || fail "tray menu item $item ended the program"
    close_what_opened
    alive || fail "closing what tray menu item $item opened ended the program"
done
test -f "$home/song.out" || fail "the tray menu's Execute Compiling compiled nothing"
within 10 tray_icon || fail "no tray icon before Show"
tray_menu_item 11
within 10 viewable "$launcher" || fail "the tray menu's Show did not bring the window back"
sleep 0.5
alive || fail "the tray menu's Show ended the program"
to_tray exit
tray_menu_item 12
ends "the tray menu's Exit"

# One double click on the icon brings the window back, every time.
new_home restore
printf '[Option]\nTaskTray=1\n' >>"$home/Kirvo.ini"
start
for cycle in 1 2 3 4 5 6; do
    to_tray "cycle $cycle"
    sleep 0.3
    xdotool mousemove --window "$icon" 5 5 click --repeat 2 --delay 100 1
    within 5 viewable "$launcher" || fail "one double click did not bring the window back (cycle $cycle)"
    sleep 0.5
    viewable "$launcher" || fail "the window went back to the tray after the double click (cycle $cycle)"
done
focus
xdotool key F12
ends F12

# The launcher positions; a program started from the combo box that ends at
# once leaves no zombie behind.
new_home positions
start
shot launcher-position0
xdotool type true
xdotool key Return
no_zombie_child() {
    ! ps -o stat= --ppid "$pid" | grep -q Z
}
sleep 0.5
within 10 no_zombie_child || fail "a finished program started from the combo box stays a zombie"
xdotool key ctrl+F5
shot launcher-position1
xdotool key ctrl+F5
shot launcher-position2
xdotool key ctrl+F5
xdotool key F12
ends F12

# Watch mode: a failed compile shows the log window, but the keyboard stays
# with the user's program; F5 brings the log window forward.
new_home watch
cat >"$home/cfg/fake.ini" <<EOF
[Configure]
Console=$bin/fake-compiler-nothing
Extension=out
[Option]
UseCUI=1
CUIWindowState=2
DetectError=1
[Script]
Line=1
Line1="$bin/fake-compiler-nothing" "\$filepath\$\$filename\$"
EOF
start
xdotool key F3
sleep 1
xmessage -name editor -geometry 300x100+600+500 "the user's editor" &
editor=$!
editor_window=$(timeout 20 xdotool search --sync --onlyvisible --classname '^editor$') || fail "no editor window"
editor_window=$(echo "$editor_window" | head -n 1)
focus "$editor_window"
printf 't120 c\n' >"$song"
log_window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Log Window - Kirvo$') || fail "the failed watch compile showed no log window"
log_window=$(echo "$log_window" | head -n 1)
sleep 1
focused "$editor_window" || fail "the watch compile's log window took the focus from the editor"
# On a first start it lies beside the launcher, not over it, with the
# program's icon.
set -- $(geometry "$launcher")
set -- "$@" $(geometry "$log_window")
[ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ] &&
    fail "the log window ($5,$6 $7x$8) lies over the launcher ($1,$2 $3x$4)"
xprop -id "$log_window" _NET_WM_ICON | grep -q 'Icon (' || fail "the log window has no icon of its own"
shot log-window-after-failure
focus
xdotool key F5
within 10 focused "$log_window" || fail "F5's failed compile did not bring the log window forward"
focus
xdotool key F12
ends F12
echo "passed"
