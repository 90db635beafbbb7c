# What the Xvfb tests of the launcher share; sourced, not run. The caller
# sets home (the program folder) before it reads a setting.

# Exits 77 (skipped) unless every TOOL is installed.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "SKIPPED: $tool is not installed (scripts/setup installs it)"
            exit 77
        fi
    done
}

# The work folder, and the end of what the test started, however it ends:
# the program (pid), processes of a stopped compile (script_pids), the tray
# (tray) and the X server (xvfb).
work=$(mktemp -d)
home=
pid=
script_pids=
tray=
wm=
xvfb=
cleanup() {
    [ -n "$pid" ] && kill "$pid" 2>/dev/null
    for p in $script_pids; do kill "$p" 2>/dev/null; done
    [ -n "$tray" ] && kill "$tray" 2>/dev/null
    [ -n "$wm" ] && kill "$wm" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' HUP INT PIPE TERM

# An X server of the test's own on a free display, which it names once it is
# ready; the programs started afterwards use it.
start_xvfb() {
    Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
    xvfb=$!
    within 20 display_named || fail "Xvfb did not start"
    DISPLAY=:$(cat "$work/display")
    export DISPLAY
    unset WAYLAND_DISPLAY QT_QPA_PLATFORM
    # Named is not yet answering on a busy machine: a client that comes too
    # early cannot open the display.
    within 20 xdpyinfo >/dev/null 2>&1 || fail "Xvfb does not answer on $DISPLAY"
}

# The display number is written whole, with its line break.
display_named() {
    [ -s "$work/display" ] && [ "$(tail -c 1 "$work/display" | od -An -c | tr -d ' ')" = '\n' ]
}

# Says what failed, with the logs of the work folder and the settings file.
fail() {
    echo "FAILED: $*"
    for f in "$work"/*.err; do
        [ -s "$f" ] && { echo "--- $f"; cat "$f"; }
    done
    [ -f "$home/Kirvo.ini" ] && { echo "--- Kirvo.ini"; cat "$home/Kirvo.ini"; }
    exit 1
}

# Runs the command until it succeeds; false once SECONDS have passed.
within() {
    deadline=$(($(date +%s) + $1))
    shift
    until "$@"; do
        [ "$(date +%s)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# The value of KEY in [SECTION] of the settings file.
setting() {
    awk -v section="[$1]" -v key="$2" '
        /^\[/ { inside = ($0 == section) }
        inside && index($0, key "=") == 1 { print substr($0, length(key) + 2); exit }
    ' "$home/Kirvo.ini"
}

is_number() {
    case $1 in '' | *[!0-9.-]*) return 1 ;; *) return 0 ;; esac
}

# True once process PID has ended; a zombie nobody has reaped yet counts.
gone() {
    ! kill -0 "$1" 2>/dev/null || grep -q '^State:.*zombie' "/proc/$1/status" 2>/dev/null
}

viewable() {
    xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'
}

# With KIRVO_SHOTS naming a folder, a screenshot of the screen there as
# NAME.png (needs import from imagemagick); nothing otherwise.
shot() {
    [ -n "${KIRVO_SHOTS:-}" ] || return 0
    sleep 0.5
    mkdir -p "$KIRVO_SHOTS" && import -window root "$KIRVO_SHOTS/$1.png"
}

# cfg/NAME.ini: a configuration whose script has the fake compiler write the
# song's output with the extension EXT.
fake_configuration() {
    cat >"$home/cfg/$1.ini" <<EOF
[Configure]
Console=$bin/fake-compiler-writes
Extension=$2
[Option]
UseCUI=1
CUIWindowState=2
DetectError=0
[Script]
Line=1
Line1="$bin/fake-compiler-writes" "\$filepath\$\$filename\$" $2
EOF
}

# A fresh program folder NAME with a song and the current configuration
# "fake", whose compile writes song.out.
new_home() {
    home=$work/$1
    song=$home/song.mml
    mkdir -p "$home/cfg"
    printf 't120 cde\n' >"$song"
    fake_configuration fake out
    printf '[Setting]\nDefault=fake\n' >"$home/Kirvo.ini"
}

# Starts the program on the song from a folder that is not the program
# folder, and focuses its launcher window ($launcher).
start() {
    (cd "$work" && KIRVO_HOME=$home exec "$kirvo" "$song") </dev/null >"$work/kirvo.out" 2>"$work/kirvo.err" &
    pid=$!
    launcher=$(timeout 30 xdotool search --sync --onlyvisible --name '^song\.mml - Kirvo v') || fail "no launcher window"
    launcher=$(echo "$launcher" | head -n 1)
    focus
}

# Focuses WINDOW, the launcher window when none is named.
focus() {
    timeout 10 xdotool windowfocus --sync "${1:-$launcher}" || fail "cannot focus window ${1:-$launcher}"
}

# A system tray (trayer) on the X server, its panel in $panel. Start it before
# a window manager: one still starting may miss the panel's map.
start_tray() {
    trayer >"$work/trayer.err" 2>&1 &
    tray=$!
    panel=$(timeout 20 xdotool search --sync --onlyvisible --classname '^panel$') || fail "trayer showed no panel"
    panel=$(echo "$panel" | head -n 1)
}

# The openbox window manager, once it manages the screen.
start_openbox() {
    openbox --sm-disable >"$work/openbox.err" 2>&1 &
    wm=$!
    within 20 sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"' || fail "openbox did not start"
}

# The launcher's tray icon, set in $icon: the window in the tray's panel that
# has a class (trayer's own windows there have none).
tray_icon() {
    icon=$(xwininfo -id "$panel" -tree | awk '$1 ~ /^0x/ && / \("/ { print $1; exit }')
    [ -n "$icon" ] && viewable "$icon"
}

# The program ends by itself now (after WHAT); it must end with status 0.
ends() {
    within 20 gone "$pid" || fail "$1 did not end the program"
    wait "$pid"
    status=$?
    pid=
    [ "$status" -eq 0 ] || fail "exit status $status after $1"
}
