#!/bin/sh
# The launcher window's commands in the real program on its own virtual X
# server, typed at as a user would: Ctrl+F5 and Ctrl+F2 change the launcher
# position without compiling, F9 opens the popup menu, Enter in the combo box
# starts the typed program, launcher items marked so start with the program,
# F11 hides the window in the tray (and only minimises it when there is no
# tray), and F12 while a compile runs stops the compile and closes.
#
# Usage: launcher_commands_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop or trayer is missing.
# With KIRVO_SHOTS naming a folder, screenshots of the launcher positions and
# of the popup menu are left there (needs import from imagemagick).
set -u
# Absolute: the program is started from another folder.
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop trayer
song=
launcher=

placement_written() {
    for key in Left Top Width Height; do
        is_number "$(setting Main "$key")" || return 1
    done
}

# True once the process has ended; a zombie nobody has reaped yet counts.
hidden() {
    ! viewable "$1"
}

# Minimised: with no window manager the window stays mapped, and only its
# hints tell.
iconic() {
    xprop -id "$1" WM_HINTS | grep -q 'Initial state is Iconic'
}

# The menus the launcher has open: viewable override-redirect windows that
# are transient for it.
open_menus() {
    owner=$(printf '0x%x' "$launcher")
    for w in $(xwininfo -root -children | awk '$1 ~ /^0x/ { print $1 }'); do
        info=$(xwininfo -id "$w" 2>/dev/null) || continue
        case $info in *'Override Redirect State: yes'*) ;; *) continue ;; esac
        case $info in *'Map State: IsViewable'*) ;; *) continue ;; esac
        xprop -id "$w" WM_TRANSIENT_FOR 2>/dev/null | grep -q "# $owner\$" && echo "$w"
    done
}

menu_open() {
    [ -n "$(open_menus)" ]
}

no_menu_open() {
    ! menu_open
}

# Adds the lines given to the settings file.
add_settings() {
    printf '%s\n' "$@" >>"$home/Kirvo.ini"
}

# F12 closes the launcher window.
quit() {
    focus
    xdotool key F12
    ends F12
}

expect_mode() {
    [ "$(setting Main Mode)" = "$1" ] || fail "$2: Main/Mode is '$(setting Main Mode)', not $1"
}

start_xvfb

# Ctrl+F5 moves on to the next position and compiles nothing; F5 still does.
# The position is kept at exit and taken up at the next start: 0, 1, 2, 0.
new_home positions
start
xdotool key ctrl+F5
sleep 1
[ -e "$home/song.out" ] && fail "Ctrl+F5 compiled"
shot position1
xdotool key F5
within 20 test -f "$home/song.out" || fail "F5 after Ctrl+F5 compiled nothing"
quit
expect_mode 1 "one Ctrl+F5"

start
xdotool key ctrl+F2
shot position2
quit
expect_mode 2 "Ctrl+F2 in position 1"

# F9 opens the popup menu, Escape closes it.
start
menu_open && fail "a menu is open at start"
xdotool key F9
within 10 menu_open || fail "F9 opened no popup menu"
shot popup
xdotool key Escape
within 10 no_menu_open || fail "Escape left the popup menu open"
xdotool key ctrl+F12
quit
expect_mode 0 "Ctrl+F12 in position 2"

# Launcher items: one marked to run at start-up runs with its own folder and
# its parameters as stored (there is no target file yet), and a command line
# typed into the combo box runs in the program folder, its parameters after
# the first "|" with the target file's macros expanded.
new_home items
record=$work/record
cat >"$home/record-run" <<'EOF'
#!/bin/sh
{ pwd -P; echo "$#"; for a in "$@"; do printf '%s\n' "$a"; done; } >"$KIRVO_RECORD.part"
mv "$KIRVO_RECORD.part" "$KIRVO_RECORD"
EOF
chmod +x "$home/record-run"
mkdir "$home/sub"
add_settings '[ExternalProgram]' ItemCount=1 'Item1=at start' "Command1=$home/record-run" \
    'Option1=$filename$ early' "StartUpFolder1=$home/sub" AutoRun1=1
export KIRVO_RECORD="$record"
start
within 20 test -f "$record" || fail "the start-up item did not run"
expected=$(printf '%s\n1\n$filename$ early' "$(cd "$home/sub" && pwd -P)")
[ "$(cat "$record")" = "$expected" ] || fail "the start-up item ran as: $(cat "$record")"
rm "$record"
# In position 0 the combo box has the focus.
xdotool type "$home/record-run|\$filename\$|x y"
xdotool key Return
within 20 test -f "$record" || fail "Enter in the combo box ran nothing"
expected=$(printf '%s\n1\nsong.mml|x y' "$(cd "$home" && pwd -P)")
[ "$(cat "$record")" = "$expected" ] || fail "the typed command ran as: $(cat "$record")"
quit
unset KIRVO_RECORD

# F11 with TaskTray but no tray: the window stays minimised (iconic) rather
# than hidden with no way back.
new_home no_tray
add_settings '[Option]' TaskTray=1
start
xdotool key F11
within 10 iconic "$launcher" || fail "F11 did not minimise"
sleep 0.5
viewable "$launcher" || fail "F11 without a tray hid the window"
quit

# With a tray: F11 puts the window there, a double click on the icon brings
# it back in the normal state, which the placement written at exit shows.
start_tray
new_home tray
add_settings '[Option]' TaskTray=1
start
xdotool key F11
within 10 hidden "$launcher" || fail "F11 did not hide the window"
within 10 tray_icon || fail "no tray icon in the panel"
xdotool mousemove --window "$icon" 5 5 click --repeat 2 --delay 100 1
within 10 viewable "$launcher" || fail "a double click on the tray icon did not bring the window back"
quit
placement_written || fail "the placement was not written after coming back from the tray"
kill "$tray"
tray=

# F12 while a compile runs asks whether to stop it; Yes (the default) stops
# the script with all it started, and the program ends.
new_home stop
pids=$home/pids
cat >"$home/cfg/sleepy.ini" <<EOF
[Configure]
Console=/bin/sleep
Extension=out
[Option]
UseCUI=1
CUIWindowState=2
DetectError=0
[Script]
Line=2
Line1=sleep 1000 & echo \$! > "$pids"
Line2=sh -c 'echo \$PPID' >> "$pids"; sleep 1000
EOF
printf '[Setting]\nDefault=sleepy\n' >"$home/Kirvo.ini"
start
xdotool key F5
pids_written() {
    [ -f "$pids" ] && [ "$(wc -l <"$pids")" -ge 2 ]
}
# Both sleeps: the one in the background and the one the script waits for.
both_sleeps() {
    [ "$(ps -o pid= --ppid "$script_sh" | wc -l)" -ge 2 ]
}
within 20 pids_written || fail "the script did not start"
script_sh=$(sed -n 2p "$pids")
script_pids=$(cat "$pids")
within 10 both_sleeps || fail "the script's second sleep did not start"
script_pids="$script_pids $(ps -o pid= --ppid "$script_sh")"
xdotool key F12
question=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kirvo - Check$') || fail "F12 while compiling asked nothing"
timeout 10 xdotool windowfocus --sync "$(echo "$question" | head -n 1)" || fail "cannot focus the question"
xdotool key Return
ends "Yes to stopping the compile"
for p in $script_pids; do
    within 10 gone "$p" || fail "process $p of the stopped script is still running: $(ps -o args= -p "$p")"
done
script_pids=
placement_written || fail "the placement was not written after the stopped compile"
echo "passed"
