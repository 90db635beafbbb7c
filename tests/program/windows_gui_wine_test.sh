#!/bin/sh
# The deployed Windows folder under Wine, with the windows platform on a
# virtual X server, driven by keys: kirvo.exe with a song hands over to
# kirvo-gui.exe, whose launcher opens; F5 compiles through cmd.exe with a
# cross-built fake compiler, F3 and a save compile again, F7 shows the log
# window, F8 the configuration window, a second start (of kirvo-gui.exe)
# hands its file over, F12 ends the program, kirvo.exe with it, and Kirvo.ini
# holds the placement. Then kirvo.exe -compilenow with a compile error shows
# the log window and, once that is closed, ends with the compile's status.
#
# Usage: windows_gui_wine_test.sh FOLDER FAKE_COMPILER_EXE
# Uses WINEPREFIX (a prefix that wineboot has made). Exits 77 (skipped) when
# Wine, Xvfb or xdotool is missing. With KIRVO_SHOTS naming a folder,
# screenshots of the launcher, the log and the configuration window are left
# there.
set -u
folder=$(cd "$1" && pwd)
fake=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
wine=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool
[ -x "$wine" ] || { echo "SKIPPED: Wine is not installed (scripts/setup installs it)"; exit 77; }
for program in kirvo.exe kirvo-gui.exe; do
    [ -f "$folder/$program" ] || fail "no $program in $folder"
done

# The Windows spelling of a path of this machine: Wine's Z: drive is /.
windows_path() {
    printf 'Z:%s' "$1" | tr / '\\'
}

home=$work/home
song=$home/song.mml
mkdir -p "$home/cfg"
printf 't120 cde\n' >"$song"
cp "$fake" "$home/fake-compiler.exe"
printf '[Configure]\r\nConsole=%s\r\nExtension=out\r\n[Option]\r\nUseCUI=1\r\nCUIWindowState=2\r\nDetectError=0\r\n[Script]\r\nLine=1\r\nLine1="%s" "$filepath$$filename$" out\r\n' \
    "$(windows_path "$home/fake-compiler.exe")" "$(windows_path "$home/fake-compiler.exe")" >"$home/cfg/fake.ini"
printf '[Setting]\r\nDefault=fake\r\n' >"$home/Kirvo.ini"

# Under this Wine, Qt's font list lacks Tahoma (which the dialog fonts stand
# for) and Courier New, and falls back to a serif font; fonts like the
# system's take their place in the prefix.
for pair in "Tahoma=DejaVu Sans" "Courier New=DejaVu Sans Mono"; do
    "$wine" reg add 'HKCU\Software\Wine\Fonts\Replacements' /v "${pair%%=*}" /d "${pair#*=}" /f >/dev/null 2>&1
done
# A run without a display before this one must have ended in the prefix. A
# Wine service that hangs on a busy machine keeps the server up for ever: it
# is ended after a while.
timeout 60 "$wineserver" -w || { "$wineserver" -k; timeout 20 "$wineserver" -w; }
start_xvfb
if command -v openbox >/dev/null 2>&1; then
    openbox >/dev/null 2>"$work/openbox.err" &
    tray=$!
fi

# The program users start: it hands the run over to kirvo-gui.exe and waits.
KIRVO_HOME=$(windows_path "$home") "$wine" "$folder/kirvo.exe" "$(windows_path "$song")" \
    </dev/null >"$work/kirvo.out" 2>"$work/kirvo.err" &
pid=$!

launcher=$(timeout 60 xdotool search --sync --onlyvisible --name '^song\.mml - Kirvo v') ||
    fail "kirvo.exe opened no launcher window"
launcher=$(echo "$launcher" | head -n 1)
gone "$pid" && fail "kirvo.exe did not wait for the launcher"
focus
shot wine-launcher

xdotool key F5
within 30 test -f "$home/song.out" || fail "F5 compiled nothing"
grep -q "music data of" "$home/song.out" || fail "unexpected output: $(cat "$home/song.out")"

rm "$home/song.out"
focus
xdotool key F3 F7
log=$(timeout 30 xdotool search --sync --onlyvisible --name '^Log Window - Kirvo$') || fail "F7 showed no log window"
log=$(echo "$log" | head -n 1)
shot wine-log
printf 't120 cdef\n' >"$song"
within 30 test -f "$home/song.out" || fail "the save in watch mode compiled nothing"

focus
xdotool key F8
config=$(timeout 30 xdotool search --sync --onlyvisible --name '^Configure - Kirvo$') || fail "F8 showed no configuration window"
config=$(echo "$config" | head -n 1)
shot wine-configuration
focus "$config"
xdotool key Escape
within 20 sh -c "! xdotool search --onlyvisible --name '^Configure - Kirvo\$' >/dev/null" || fail "Esc did not hide the configuration window"

# A second start hands its file to the running launcher and ends at once.
other=$home/other.mml
printf 't120 efg\n' >"$other"
KIRVO_HOME=$(windows_path "$home") timeout 30 "$wine" "$folder/kirvo-gui.exe" "$(windows_path "$other")" \
    </dev/null >"$work/second.out" 2>"$work/second.err"
status=$?
[ "$status" -eq 0 ] || fail "the second start ended with $status"
timeout 30 xdotool search --sync --onlyvisible --name '^other\.mml - Kirvo v' >/dev/null ||
    fail "the handed-over file is not the target"

focus
xdotool key F12
ends F12

# The settings file may have Windows line ends.
tr -d '\r' <"$home/Kirvo.ini" >"$work/Kirvo.ini"
home_ini=$home
home=$work
for key in Left Top Width Height; do
    is_number "$(setting Main "$key")" || { home=$home_ini; fail "Main/$key not written"; }
done
home=$home_ini

# A compile error in a batch file's kirvo.exe -compilenow: the windowed
# program shows the log, and kirvo.exe ends with the compile's status (1)
# once the log is closed. The two blanks in the song's name reach the
# windowed program as typed.
songs="$home/my songs"
mkdir -p "$songs"
printf 't120 cde\n' >"$songs/bad  song.mml"
printf '[Configure]\r\nConsole=%s\r\nExtension=none\r\n[Option]\r\nUseCUI=1\r\nCUIWindowState=2\r\nDetectError=1\r\n[Script]\r\nLine=1\r\nLine1="%s" "$filepath$$filename$" out\r\n' \
    "$(windows_path "$home/fake-compiler.exe")" "$(windows_path "$home/fake-compiler.exe")" >"$home/cfg/nothing.ini"
KIRVO_HOME=$(windows_path "$home") "$wine" "$folder/kirvo.exe" -compilenow -preset=nothing \
    "$(windows_path "$songs/bad  song.mml")" </dev/null >"$work/compile.out" 2>"$work/compile.err" &
pid=$!
log=$(timeout 60 xdotool search --sync --onlyvisible --name '^Log Window - Kirvo$') ||
    fail "the compile error showed no log window"
log=$(echo "$log" | head -n 1)
[ -f "$songs/bad  song.log" ] || fail "the compile did not run on the song (the folder holds: $(ls "$songs" | tr "\n" " "))"
gone "$pid" && fail "kirvo.exe did not wait for the log window"
shot wine-compile-error
focus "$log"
xdotool key Escape
within 30 gone "$pid" || fail "Esc on the log window did not end kirvo.exe"
wait "$pid"
status=$?
pid=
[ "$status" -eq 1 ] || fail "kirvo.exe -compilenow ended with $status after a compile error, not 1"
echo "passed"
