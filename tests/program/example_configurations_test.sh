#!/bin/sh
# The example configurations with the real compilers and player: a good song
# compiles (exit 0, a new generated file), a broken one fails (exit 1, the old
# generated file kept, the compiler's messages in the log), no temporary file
# is left beside the song or in the temporary folder, and the ABC result
# played through the configured player (rendered to WAV) is sound of about
# the song's length. The LilyPond result is opened with the associated
# program (a recording xdg-open).
# Arguments: the kirvo executable, the example folder, the fixtures folder.
# Exits 77 (skipped) when a compiler, the player or sox is missing.
set -u
kirvo=$1
examples=$2
fixtures=$3
. "$(dirname "$0")/xvfb_common.sh"
require_tools abc2midi lilypond mml2musicxml mmllint timidity sox
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM

home=$work/home
songs=$work/songs
mkdir -p "$home" "$songs" "$work/tmp"
cp -R "$examples/." "$home/"
cp "$examples"/song.* "$songs/"
export KIRVO_HOME="$home" TMPDIR="$work/tmp"

# compile FILE EXPECTED-STATUS: runs a command-mode compile of songs/FILE.
compile() {
    status=0
    "$kirvo" -compilenow "$@" >"$work/out.err" 2>&1 || status=$?
}

printf 'X:1\nT:Broken\nM:4/4\nL:1/8\nK:C\nCDEF GAB(c|c2 &&& [[ zz9 |]\n' >"$songs/broken.abc"
printf '\\version "2.24.0"\n{ c4 d e f \\nosuchcommand }\n' >"$songs/broken.ly"
printf 'T120 Q?? X9 ZZZ <<<<<<<< W\n' >"$songs/broken.mml"

# song extension, generated extension, a message the compiler gives for the broken song
for row in "abc mid Error in line-char" "ly pdf error: unknown escaped string" "mml musicxml Error"; do
    set -- $row
    ext=$1 out=$2
    shift 2
    message=$*
    compile "$songs/song.$ext"
    [ "$status" = 0 ] || fail "song.$ext: status $status: $(cat "$work/out.err")"
    [ -s "$songs/song.$out" ] || fail "song.$ext: no song.$out"
    # The broken song, with an old result in place: it stays as it was.
    echo "old result" >"$songs/broken.$out"
    compile "$songs/broken.$ext"
    [ "$status" = 1 ] || fail "broken.$ext: status $status, not 1: $(cat "$work/out.err")"
    [ "$(cat "$songs/broken.$out")" = "old result" ] || fail "broken.$ext: the old broken.$out was replaced"
    [ -s "$songs/broken.log" ] || fail "broken.$ext: no log"
    if [ -n "$message" ]; then
        grep -q "$message" "$songs/broken.log" || fail "broken.$ext: the log lacks '$message': $(cat "$songs/broken.log")"
    fi
done
# The log alone decides with DetectError off: a real error line fails the
# run, warnings alone do not.
printf 'X:1\nT:Short bar\nM:4/4\nL:1/8\nK:C\nCDEFGABc|CDE|CDEFGABc|]\n' >"$songs/warned.abc"
for cfg in abc2midi lilypond; do
    grep -q '^DetectErrorInLog=1' "$home/cfg/$cfg.ini" || fail "$cfg.ini does not set DetectErrorInLog=1"
    sed 's/^DetectError=1/DetectError=0/' "$home/cfg/$cfg.ini" >"$home/cfg/$cfg-log.ini"
done
for row in "broken.abc abc2midi-log 1" "warned.abc abc2midi-log 0" "broken.ly lilypond-log 1" "song.ly lilypond-log 0"; do
    set -- $row
    compile "-preset=$2" "$songs/$1"
    [ "$status" = "$3" ] || fail "$1 with DetectError=0: status $status, not $3: $(cat "$work/out.err")"
done
grep -q '^Warning in line-char' "$songs/warned.log" || fail "abc2midi gave no warning: $(cat "$songs/warned.log")"
rm -f "$home"/cfg/*-log.ini "$songs"/warned.*

# Only songs, logs and results: nothing temporary beside the songs or left
# in the temporary folder.
left=$(ls "$songs" | grep -v -E '^(song|broken)\.(abc|ly|mml|log|mid|midi|pdf|musicxml)$')
[ -z "$left" ] || fail "left beside the songs: $left"
[ -z "$(ls "$work/tmp")" ] || fail "left in the temporary folder: $(ls "$work/tmp")"
[ -s "$songs/song.midi" ] || fail "the LilyPond song's MIDI file was not kept"

# Play: the configured player, rendering to WAV instead of the sound card.
player=$(sed -n 's/^Player=//p' "$home/cfg/abc2midi.ini")
[ -x "$player" ] || fail "the ABC configuration's player '$player' is not a program"
cat >"$work/render" <<SCRIPT
#!/bin/sh
"$player" -Ow -o "$work/song.wav" "\$@" >"$work/player.err" 2>&1
echo \$? >"$work/played"
SCRIPT
chmod +x "$work/render"
sed -i "s|^Player=.*|Player=$work/render|" "$home/cfg/abc2midi.ini"
compile -play "$songs/song.abc"
[ "$status" = 0 ] || fail "-play song.abc: status $status: $(cat "$work/out.err")"
within 30 test -s "$work/played" || fail "the player did not end"
[ "$(cat "$work/played")" = 0 ] || fail "the player failed: $(cat "$work/player.err")"
sox "$work/song.wav" -n stat 2>"$work/stat" || fail "sox cannot read the WAV file"
length=$(awk '/^Length/ { print $3 }' "$work/stat")
rms=$(awk '/^RMS +amplitude/ { print $3 }' "$work/stat")
# Four bars of 4/4 at 120 quarter notes a minute: 8 s, plus the last
# note's release.
awk -v l="$length" 'BEGIN { exit !(l >= 7.5 && l <= 11) }' || fail "the sound lasts $length s, not about 8"
awk -v r="$rms" 'BEGIN { exit !(r > 0.001) }' || fail "the sound is silent (RMS $rms)"

# Open: the LilyPond result goes to the desktop's associated program.
export KIRVO_RECORD="$work/opened"
PATH="$fixtures/bin-xdg:$PATH" compile -play "$songs/song.ly"
[ "$status" = 0 ] || fail "-play song.ly: status $status: $(cat "$work/out.err")"
within 10 test -s "$work/opened" || fail "the PDF was not handed to xdg-open"
[ "$(sed -n 2p "$work/opened")" = "$songs/song.pdf" ] || fail "xdg-open got $(cat "$work/opened")"
echo "example configurations: passed (sound $length s, RMS $rms)"
