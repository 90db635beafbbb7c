# What the Xvfb tests of the launcher share; sourced, not run. The caller
# sets home (the program folder) before it reads a setting.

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
