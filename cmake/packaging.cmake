# The Debian package (scripts/package): cpack -G DEB on a tree configured with
# CMAKE_INSTALL_PREFIX=/usr. Dependencies come from the binaries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kirvo)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Kirvo maintainers <maintainers@kirvo.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "front end for command-line score compilers (MML, ABC, LilyPond)")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kirvo.example.org/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The example configurations' compilers and players; without a Japanese font
# the Japanese interface shows empty boxes.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "abcmidi, timidity | fluidsynth, fluid-soundfont-gm, mmllib-tools, xdg-utils, fonts-ipafont-gothic | fonts-noto-cjk")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "lilypond")
# The body below the summary line; CPack indents it and marks empty lines.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kirvo keeps one target song and compiles it with one key by running the
configured console compiler through a generated shell script. It judges the
run by the generated file, shows the compiler's messages when the compile
failed, and plays the result with a MIDI player or opens it with the
desktop's associated program.

In watch mode Kirvo compiles by itself whenever the song is saved, from any
editor. A command mode compiles without a window and reports the result by
its exit status. Example configurations for mml2musicxml, abc2midi and
LilyPond are set up on the first run.")
include(CPack)
