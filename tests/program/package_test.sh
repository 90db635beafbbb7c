#!/bin/sh
# The Debian package: the validators on what it holds, then the program
# unpacked into a scratch folder at another prefix and run end to end with a
# fresh home: the first run seeds ~/.config/kirvo and compiles an ABC song
# with the seeded configuration, never writing beside the executable; a home
# where the folder cannot be made and an install without its examples give
# clear messages.
# Usage: package_test.sh DEB
set -u
deb=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
. "$(dirname "$0")/xvfb_common.sh"
require_tools dpkg-deb desktop-file-validate appstreamcli lintian man abc2midi
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM KIRVO_HOME XDG_CONFIG_HOME

# Validators: errors fail, what is left is printed.
dpkg-deb -x "$deb" "$work/root" || fail "cannot unpack $deb"
desktop-file-validate "$work"/root/usr/share/applications/*.desktop || fail "desktop-file-validate"
appstreamcli validate --no-net "$work"/root/usr/share/metainfo/*.metainfo.xml || fail "appstreamcli validate"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$work"/root/usr/share/man/man1/kirvo.1.gz >/dev/null 2>"$work/man.err"
[ ! -s "$work/man.err" ] || fail "man --warnings: $(cat "$work/man.err")"
lintian -I "$deb" >"$work/lintian.out" 2>/dev/null
cat "$work/lintian.out"
! grep -q '^[EW]:' "$work/lintian.out" || fail "lintian reports errors or warnings"

# Relocated: the files of /usr under another prefix.
prefix=$work/elsewhere/kirvo
mkdir -p "$(dirname "$prefix")"
mv "$work/root/usr" "$prefix"
kirvo=$prefix/bin/kirvo
"$kirvo" --version | grep -q '^kirvo ' || fail "kirvo --version"

export HOME="$work/home"
mkdir -p "$HOME" "$work/songs"
cp "$prefix/share/kirvo/examples/song.abc" "$work/songs/"
run() {
    status=0
    "$kirvo" "$@" >"$work/out" 2>"$work/err" || status=$?
}
run -compilenow "$work/songs/song.abc"
[ "$status" = 0 ] || fail "the first compile ended with $status: $(cat "$work/err")"
grep -q "example configurations: $HOME/.config/kirvo/" "$work/err" || fail "the first run did not say it seeded: $(cat "$work/err")"
[ -s "$work/songs/song.mid" ] || fail "the seeded ABC configuration wrote no MIDI file"
for f in Kirvo.ini cfg/abc2midi.ini cfg/lilypond.ini cfg/mml2musicxml.ini; do
    [ -f "$HOME/.config/kirvo/$f" ] || fail "the first run did not make ~/.config/kirvo/$f"
done
[ "$(ls "$prefix/bin")" = kirvo ] || fail "written beside the executable: $(ls "$prefix/bin")"
run -compilenow "$work/songs/song.abc"
[ "$status" = 0 ] && [ ! -s "$work/err" ] || fail "the second run said more than the compile: $(cat "$work/err")"

# A home where the folder cannot be made: a file in its way.
export HOME="$work/blocked"
mkdir -p "$HOME" && echo x >"$HOME/.config"
run -compilenow "$work/songs/song.abc"
grep -q "cannot create its settings folder.*$HOME/.config/kirvo" "$work/err" ||
    fail "no message naming the folder that cannot be made: $(cat "$work/err")"
[ "$status" -lt 64 ] || fail "status $status where the folder cannot be made"

# An install that lost its examples.
export HOME="$work/home2"
mkdir -p "$HOME"
rm -r "$prefix/share/kirvo/examples"
run -compilenow "$work/songs/song.abc"
grep -q "missing from this installation: $prefix/share/kirvo/examples/cfg" "$work/err" ||
    fail "no message about the missing examples: $(cat "$work/err")"
echo "package: passed ($(wc -c <"$deb") bytes)"
