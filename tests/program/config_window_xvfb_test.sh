#!/bin/sh
# The configuration window in the real program on its own virtual X server,
# typed at as a user would: F8 in the launcher opens it; a field changed and
# Enter (OK) saves it and hides the window; another configuration chosen in
# the selector and Apply becomes the launcher's, which F5 then compiles with;
# a settings file that cannot be written gives an error box and keeps the
# window open; Esc hides it without saving, and the position it was moved to
# is written when F12 ends the program.
#
# The fields are reached by keys, not by clicks at guessed coordinates: a
# window shown for the first time has the tab strip focused, and the focus
# order from there is fixed by the page (Tab: the selector; Shift+Tab: Cancel,
# Apply, OK, icon size, timer interval).
#
# Then the faults a new user met: Esc after Cancel and F8 again and after a
# click on a tab; Tab out of the script box; a deleted configuration that OK
# must not write back; a save that fails part-way (a configuration file that
# cannot be replaced) leaving the settings file as it was; a script line
# added by hand while the window is open surviving OK; the file-type New
# button clicked twice at one place adding two file types.
#
# Usage: config_window_xvfb_test.sh KIRVO FIXTURES
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo or xprop is missing. With
# imagemagick installed the launcher's status panel is compared too. With
# KIRVO_SHOTS naming a folder, screenshots of the five pages in both
# languages are left there. With KIRVO_WM naming a window manager (openbox),
# it runs under that one.
set -u
# Absolute: the program is started from another folder.
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
bin=$(cd "$2/bin" && pwd)

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop
song=
launcher=
window=

# A fresh program folder NAME with a song and the configurations "first"
# (the current one) and "second".
new_home() {
    home=$work/$1
    song=$home/song.mml
    mkdir -p "$home/cfg"
    printf 't120 cde\n' >"$song"
    fake_configuration first first
    fake_configuration second second
    printf '[Setting]\nDefault=first\n' >"$home/Kirvo.ini"
}

config_shown() {
    xdotool search --onlyvisible --name '^Configure - Kirvo$' >/dev/null
}

# F8 in the launcher opens the configuration window, which gets the focus;
# its id is left in $window.
open_config() {
    focus "$launcher"
    xdotool key F8
    window=$(timeout 20 xdotool search --sync --onlyvisible --name '^Configure - Kirvo$') || fail "F8 showed no configuration window"
    window=$(echo "$window" | head -n 1)
    focus "$window"
}

# From the tab strip of a window shown for the first time.
to_timer_interval() {
    xdotool key shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab
}

config_hidden() {
    ! viewable "$window"
}

compare_panel=false
command -v import >/dev/null 2>&1 && command -v compare >/dev/null 2>&1 && compare_panel=true

# The left part of the launcher's status bar, panel 1 with the configuration's
# name, as the picture FILE.
panel() {
    width=$(xwininfo -id "$launcher" | awk '/Width:/ { print $2 }')
    height=$(xwininfo -id "$launcher" | awk '/Height:/ { print $2 }')
    import -window "$launcher" -crop "$((width * 2 / 5))x18+0+$((height - 18))" +repage "$1"
}

same_panel() {
    panel "$work/reference.png" && compare -metric AE "$work/applied.png" "$work/reference.png" null: 2>/dev/null
}

quit() {
    focus "$launcher"
    xdotool key F12
    ends F12
}

start_xvfb
if [ -n "${KIRVO_WM:-}" ]; then
    require_tools "$KIRVO_WM"
    # It ends with the X server.
    "$KIRVO_WM" >"$work/wm.log" 2>&1 &
    sleep 1
fi

# The question or message box of the program, once it shows ($box).
message_box() {
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kirvo - Check$') || return 1
    box=$(echo "$box" | head -n 1)
}

# The window is hidden until F8; a timer interval typed and Enter save it and
# hide the window.
new_home save
start
sleep 0.5
config_shown && fail "the configuration window is visible before F8"
open_config
to_timer_interval
xdotool type 500
xdotool key Return
within 10 config_hidden || fail "Enter in the timer interval did not hide the window"
[ "$(setting Option TimerInterval)" = 500 ] || fail "Enter saved TimerInterval '$(setting Option TimerInterval)', not 500"
quit

# Another configuration chosen in the selector and Apply: it is saved as the
# current one, the window stays open, and after Cancel the launcher shows its
# name and compiles with it.
new_home choose
start
open_config
xdotool key Tab
xdotool type s
xdotool key shift+Tab shift+Tab shift+Tab space
# The value is read at each look, not once before the wait.
default_is() { [ "$(setting Setting Default)" = "$1" ]; }
within 10 default_is second || fail "Apply saved Default '$(setting Setting Default)', not second"
sleep 0.5
viewable "$window" || fail "Apply hid the window"
xdotool key Tab space
within 10 config_hidden || fail "Cancel did not hide the window"
if $compare_panel; then
    sleep 0.5
    panel "$work/applied.png" || fail "cannot take a picture of the launcher"
fi
focus "$launcher"
xdotool key F5
within 20 test -f "$home/song.second" || fail "F5 after Apply did not compile with the configuration chosen"
[ -e "$home/song.first" ] && fail "F5 after Apply compiled with the previous configuration too"
quit
if $compare_panel; then
    # A program started with "second" stored shows what the panel must show.
    start
    within 10 same_panel || fail "after Apply the launcher's status panel differs from one started with the configuration"
    quit
else
    echo "note: imagemagick is missing, the status panel was not compared"
fi

# A settings file that cannot be written (a folder in its place, as even root
# cannot write there): OK shows the error box owned by the window, which stays
# open; Enter closes the box and Esc the window.
new_home unwritable
start
open_config
rm "$home/Kirvo.ini"
mkdir "$home/Kirvo.ini"
to_timer_interval
xdotool type 700
xdotool key Return
box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kirvo - Error$') || fail "OK with an unwritable settings file showed no error box"
box=$(echo "$box" | head -n 1)
xprop -id "$box" WM_TRANSIENT_FOR | grep -q "# $(printf '0x%x' "$window")\$" ||
    fail "the error box is not owned by the configuration window: $(xprop -id "$box" WM_TRANSIENT_FOR)"
viewable "$window" || fail "the failed save hid the window"
focus "$box"
xdotool key Return
within 10 sh -c "! xwininfo -id $box 2>/dev/null | grep -q IsViewable" || fail "Enter did not close the error box"
viewable "$window" || fail "closing the error box hid the window"
# With no window manager the focus falls back to the root window.
focus "$window"
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window after the failed save"
rmdir "$home/Kirvo.ini"
printf '[Setting]\nDefault=first\n' >"$home/Kirvo.ini"
quit

# Esc hides without saving; the window's position is written when the
# program ends.
new_home cancel
start
open_config
xdotool windowmove --sync "$window" 160 80
focus "$window"
cp "$home/Kirvo.ini" "$work/before.ini"
to_timer_interval
xdotool type 999
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window"
sleep 0.5
cmp -s "$work/before.ini" "$home/Kirvo.ini" || fail "Esc changed the settings file"
quit
left=$(setting ConfigureWindow Left)
top=$(setting ConfigureWindow Top)
is_number "$left" && is_number "$top" || fail "the window's position was not written: Left '$left', Top '$top'"
# Moved to 160, 80 pixels: twice as far from the left as from the top.
[ "$top" -gt 0 ] && [ "$left" -eq $((2 * top)) ] || fail "the position written, $left, $top, is not where the window was moved"

# Esc cancels wherever the focus is: on the Cancel button after Cancel and
# F8 again, and on a tab after a click on it.
new_home keys
start
open_config
xdotool key shift+Tab space
within 10 config_hidden || fail "Cancel (space) did not hide the window"
open_config
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window shown again after Cancel"
open_config
xdotool mousemove --window "$window" 30 20 click 1
sleep 0.3
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window after a click on a tab"

# Tab leaves the script box: the line typed there is saved without a TAB,
# and Enter on the step-mode box after it is OK.
open_config
xdotool key Right Right
xdotool key Tab Tab Tab Tab ctrl+End
xdotool type 'echo typed'
xdotool key Tab Return
within 10 config_hidden || fail "Tab and Enter after the script box did not save and hide the window"
tr -d '\r' <"$home/cfg/first.ini" | grep -qx 'Line2=echo typed' ||
    fail "the script was saved as '$(grep '^Line2=' "$home/cfg/first.ini")', not 'echo typed'"
quit

# The current configuration deleted: the selector is blank, and OK says
# that a name is needed instead of writing the file back.
new_home deleted
start
open_config
xdotool key Tab Tab Tab space
message_box || fail "Delete asked no question"
focus "$box"
xdotool key Return
within 10 test ! -e "$home/cfg/first.ini" || fail "Delete (OK) left cfg/first.ini"
focus "$window"
cp "$home/Kirvo.ini" "$work/before.ini"
xdotool key Return
message_box || fail "OK with a blank selector showed no message"
[ -e "$home/cfg/first.ini" ] && fail "OK wrote the deleted configuration back"
cmp -s "$work/before.ini" "$home/Kirvo.ini" || fail "OK with a blank selector changed the settings file"
focus "$box"
xdotool key Return
focus "$window"
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window after the message"
quit

# A save that fails part-way: the configuration file cannot be replaced (it
# is immutable), so the settings file written before it is put back.
new_home partial
if chattr +i "$home/cfg/first.ini" 2>/dev/null; then
    start
    open_config
    cp "$home/Kirvo.ini" "$work/before.ini"
    cp "$home/cfg/first.ini" "$work/before-first.ini"
    to_timer_interval
    xdotool type 700
    xdotool key Return
    box=$(timeout 20 xdotool search --sync --onlyvisible --name '^Kirvo - Error$') || {
        chattr -i "$home/cfg/first.ini"
        fail "OK with an immutable configuration file showed no error box"
    }
    chattr -i "$home/cfg/first.ini"
    cmp -s "$work/before.ini" "$home/Kirvo.ini" || fail "the failed save left the settings file changed"
    cmp -s "$work/before-first.ini" "$home/cfg/first.ini" || fail "the failed save changed the configuration file"
    viewable "$window" || fail "the failed save hid the window"
    focus "$(echo "$box" | head -n 1)"
    xdotool key Return
    focus "$window"
    xdotool key Escape
    within 10 config_hidden || fail "Esc did not hide the window after the failed save"
    quit
else
    echo "note: the immutable attribute cannot be set here, the partial save was not tried"
fi

# A script line added by hand while the window was loaded survives OK.
new_home hand
start
open_config
xdotool key Escape
within 10 config_hidden || fail "Esc did not hide the window"
sed -i 's/^Line=1$/Line=2/; $a Line2=echo by hand' "$home/cfg/first.ini"
open_config
xdotool key Return
within 10 config_hidden || fail "Enter did not save and hide the window"
grep -q '^Line2=echo by hand' "$home/cfg/first.ini" || fail "OK wrote the window's old copy over the line added by hand"
quit

# The file-type buttons stay in place: New clicked twice at one place adds
# two file types (a Delete moved under the mouse would remove the first).
new_home buttons
start
open_config
xdotool key Right Right Right Right
sleep 0.5
width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
# New, the first button beside the list, measured on a screenshot.
xdotool mousemove --window "$window" $((width - 87)) 119 click 1
sleep 0.3
xdotool mousemove --window "$window" $((width - 87)) 119 click 1
sleep 0.3
shot buttons-after-two-clicks
# OK, the first of the three buttons at the bottom right.
height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
xdotool mousemove --window "$window" $((width - 223)) $((height - 23)) click 1
within 10 config_hidden || fail "a click on OK did not save the file types"
[ "$(setting Filter ItemCount)" = 2 ] || fail "two clicks on New saved $(setting Filter ItemCount) file types, not 2"
quit

# The pages, for the eye: a launcher item and a file type fill the lists.
if [ -n "${KIRVO_SHOTS:-}" ]; then
    new_home pages
    printf '%s\n' '[ExternalProgram]' ItemCount=1 Item1=Notes Command1=/bin/true Option1=-x StartUpFolder1=/tmp \
        AutoRun1=0 WindowState1=1 '[Filter]' ItemCount=1 'Item1=MML files' Extension1=mml Default1=first \
        >>"$home/Kirvo.ini"
    # The five pages from the tab strip, in the language of the moment.
    pages() {
        for page in 1 2 3 4 5; do
            shot "config-$1-page$page"
            xdotool key Right
        done
        xdotool key Left Left Left Left
    }
    start
    open_config
    pages english
    # Japanese at run time: its button (bottom left) and Apply.
    width=$(xwininfo -id "$window" | awk '/Width:/ { print $2 }')
    height=$(xwininfo -id "$window" | awk '/Height:/ { print $2 }')
    xdotool mousemove --window "$window" 40 $((height - 98)) click 1
    xdotool mousemove --window "$window" $((width - 137)) $((height - 23)) click 1
    within 10 test "$(setting Setting Language)" = Japanese || fail "Apply did not switch to Japanese"
    xdotool key Escape
    within 10 config_hidden || fail "Esc did not hide the window after Apply"
    open_config
    pages switched
    quit
    start
    open_config
    pages japanese
    quit
fi
echo "passed"
