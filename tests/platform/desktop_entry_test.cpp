#include "platform/desktop_entry.h"

#include <gtest/gtest.h>

namespace kirvo::platform {
namespace {

TEST(DesktopEntry, ProgramIsTheFirstWordOfExecInAnApplicationEntry) {
    const struct {
        const char* text;
        const char* program;
    } cases[] = {
        {"[Desktop Entry]\nType=Application\nExec=/usr/bin/tool --flag %f\n", "/usr/bin/tool"},
        {"[Desktop Entry]\nExec=tool\nType=Application\n", "tool"},  // key order is free
        {"# comment\n\n[Desktop Entry]\r\nType = Application\r\nExec = tool %U\r\n", "tool"},
        {"[Desktop Entry]\nType=Application\nExec[de]=other\nExec=tool\n", "tool"},  // localized keys are not Exec
        // Quoted: the escapes of the quoting rules, after those of a string value.
        {"[Desktop Entry]\nType=Application\nExec=\"/opt/My Tools/run\" %f\n", "/opt/My Tools/run"},
        {"[Desktop Entry]\nType=Application\nExec=\"/opt/a\\\\\\\\b/\\\\$x\\\\\"q\" -v\n", "/opt/a\\b/$x\"q"},
        {"[Desktop Entry]\nType=Application\nExec=/opt/My\\sTools/run\n", "/opt/My"},  // \s is a blank, unquoted
        {"[Desktop Entry]\nType=Application\nExec=\"/opt/open\n", ""},  // quote not closed
        {"[Desktop Entry]\nType=Application\nExec=\n", ""},
        {"[Desktop Entry]\nType=Application\n", ""},
        {"[Desktop Entry]\nType=Link\nURL=https://example.org\nExec=/bin/sh\n", ""},
        {"[Desktop Entry]\nType=application\nExec=/bin/sh\n", ""},  // values are case-sensitive
        {"[Desktop Entry]\nExec=/bin/sh\n", ""},                    // no Type
        // Only the first group counts, and it must be the entry group.
        {"[Other]\nType=Application\nExec=/bin/sh\n[Desktop Entry]\nType=Application\nExec=/bin/sh\n", ""},
        {"[Desktop Entry]\nType=Application\n[Desktop Action x]\nExec=/bin/sh\n", ""},
        {"Type=Application\nExec=/bin/sh\n", ""},
        {"#!/bin/sh\necho hello\n", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(desktopLauncherProgram(c.text), c.program) << c.text;
}

}  // namespace
}  // namespace kirvo::platform
