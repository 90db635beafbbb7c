#!/bin/sh
# The log window of a real compile, on its own virtual X server: abc2midi on
# a song with a nested chord writes its MIDI file and exits 0, but reports
# "Error in line-char 7-2 : Attempt to nest chords"; with DetectErrorInLog
# the compile fails, F5 shows the log window with that error selected, and
# Enter starts the editor (a fake that records its arguments) with +7 and the
# song's path. Alt+Down goes on to the next messages (the warning of line 8
# is the fourth), and Enter there opens line 8.
#
# Usage: log_window_xvfb_test.sh KIRVO [FIXTURES] (it makes its own song and editor)
# Exits 77 (skipped) when Xvfb, xdotool, xwininfo, xprop or abc2midi is
# missing. With KIRVO_SHOTS naming a folder, a screenshot of the log window
# is left there (log-window-messages.png). With KIRVO_WM naming a window
# manager (openbox), it runs under that one.
set -u
kirvo=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

. "$(dirname "$0")/xvfb_common.sh"
require_tools Xvfb xdotool xwininfo xprop abc2midi

home=$work/home
song="$home/songs/a b;touch ran.abc"
editor=$work/editor
record=$work/editor.args
mkdir -p "$home/cfg" "$home/songs"
cat >"$song" <<'EOF'
X:1
T:Broken
M:4/4
L:1/4
K:C
C D E F|
[[CE]G] A B c|
G2 z2 x|
EOF
# The editor records its arguments, one a line.
cat >"$editor" <<EOF
#!/bin/sh
for argument in "\$@"; do printf '%s\n' "\$argument"; done >"$record.part"
mv "$record.part" "$record"
EOF
chmod +x "$editor"
# abc2midi writes the generated file itself: only the log tells the error.
cat >"$home/cfg/abc.ini" <<'EOF'
[Configure]
Console=/usr/bin/abc2midi
Extension=mid
[Option]
UseCUI=1
CUIWindowState=2
DetectError=1
DetectErrorInLog=1
[Script]
Line=1
Line1=abc2midi "$filepath$$filename$" -o "$filepath$$filename2$.mid" > "$filepath$$filename2$.log" 2>&1
EOF
printf '[Setting]\nDefault=abc\nEditor=%s\n[ResultWindow]\nAutoClose=0\n[Filter]\nItemCount=1\nItem1=ABC\nExtension1=abc\nDefault1=abc\n' "$editor" >"$home/Kirvo.ini"

start_xvfb
if [ "${KIRVO_WM:-}" = openbox ]; then
    require_tools openbox
    start_openbox
fi

(cd "$work" && KIRVO_HOME=$home exec "$kirvo" "$song") </dev/null >"$work/kirvo.out" 2>"$work/kirvo.err" &
pid=$!
launcher=$(timeout 30 xdotool search --sync --onlyvisible --name ' - Kirvo v') || fail "no launcher window"
launcher=$(echo "$launcher" | head -n 1)
focus "$launcher"

xdotool key F5
log=$(timeout 30 xdotool search --sync --onlyvisible --name '^Log Window - Kirvo$') || fail "F5 showed no log window"
log=$(echo "$log" | head -n 1)
[ -s "$home/songs/a b;touch ran.mid" ] || fail "abc2midi wrote no MIDI file: the log alone tells the error"
focus "$log"
shot log-window-messages

# Enter at once: the first error, line 7 of the song.
xdotool key Return
within 10 test -s "$record" || fail "Enter started no editor"
expected=$(printf '+7\n%s' "$song")
[ "$(cat "$record")" = "$expected" ] || fail "the editor got: $(cat "$record")"
rm -f "$record"

# Alt+Down three times: the second error, the warning of line 7, the warning
# of line 8.
focus "$log"
xdotool key alt+Down alt+Down alt+Down Return
within 10 test -s "$record" || fail "Enter on the fourth message started no editor"
expected=$(printf '+8\n%s' "$song")
[ "$(cat "$record")" = "$expected" ] || fail "the editor got: $(cat "$record")"
[ ! -e "$home/songs/ran" ] && [ ! -e "$home/ran" ] && [ ! -e "$work/ran" ] || fail "text of the file name ran"

# Esc still hides the window; the program goes on.
xdotool key Escape
within 10 sh -c "! xwininfo -id $log | grep -q IsViewable" || fail "Esc did not hide the log window"
kill -0 "$pid" || fail "the program ended"
echo "PASSED"
