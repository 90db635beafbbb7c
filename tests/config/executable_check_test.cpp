/*
 * Checks which paths are accepted as programs and where shortcuts lead. An accepted path comes
 * back unchanged and a refused one as an empty string, in both cases without a prompt. The Windows
 * name rules run on every platform because the path style is passed in. The tests that need real
 * links differ by system: POSIX builds use execute bits, symbolic links and .desktop launchers,
 * while Windows builds create .lnk files through the shell.
 */
#include "config/executable_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "pipeline/pipeline_fixture.h"
#include "platform/text.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

#ifdef _WIN32
#include <windows.h>
#include <objbase.h>
#include <shlobj.h>

#include "platform/windows/wide.h"
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kirvo::config {
namespace {

using test::FakePrompter;
using test::TempProgramFolder;

// An arbitrary owner for prompts. The prompter is a fake that records what it is asked to show, so
// no real window has to stand behind the handle.
constexpr WindowHandle kOwner = 42;

// Name rules that need no file: a program is named by .exe, in any case.
TEST(ExecutableCheck, WindowsRulesGoByTheName) {
    TempProgramFolder temp;
    const struct {
        std::string path;
        bool accepted;
    } cases[] = {
        {"C:\\Tools\\MC.EXE", true},
        {"C:\\Tools\\mc.Exe", true},
        {temp.folder() + "absent.exe", true},  // the name is enough
        {"C:\\Tools\\mc.exe.bak", false},
        {"C:\\Tools\\mc.exe.txt", false},
        {"C:\\Tools\\mcexe", false},
        {"exe", false},
        {"", false},
        {temp.folder() + "absent.lnk", false},  // a missing shortcut, silently
        {temp.writeFile("text.lnk", "not a shortcut"), false},
    };
    // For the empty path, acceptance and refusal both give "", so that row really tests only that
    // nothing is prompted. A fresh prompter for each case ties an unexpected prompt to the path
    // that caused it.
    for (const auto& c : cases) {
        FakePrompter prompter;
        EXPECT_EQ(strExecutableFile(c.path, prompter, kOwner, PathStyle::Windows), c.accepted ? c.path : "") << c.path;
        EXPECT_TRUE(prompter.shown.empty()) << c.path;
    }
}

#ifndef _WIN32

// Builds real files, links and launchers in a temporary folder. The helpers return the path they
// made so that they can be used inside a table row; they use EXPECT because ASSERT works only in
// functions that return void.
class ExecutableCheckPosix : public ::testing::Test {
protected:
    std::string file(const std::string& name, const std::string& bytes, mode_t mode) const {
        const std::string path = temp.writeFile(name, bytes);
        // chmod sets the exact mode, unaffected by the umask, so the execute bits are those the
        // case asks for.
        EXPECT_EQ(::chmod(path.c_str(), mode), 0) << path;
        return path;
    }
    // The target need not exist, which is how the dangling case is made.
    std::string link(const std::string& name, const std::string& target) const {
        const std::string path = temp.folder() + name;
        EXPECT_EQ(::symlink(target.c_str(), path.c_str()), 0) << path;
        return path;
    }
    // The default mode has no execute bit, so an accepted launcher is accepted for what its Exec
    // line names and not for its own permissions.
    std::string launcher(const std::string& name, const std::string& type, const std::string& exec,
                         mode_t mode = 0644) const {
        return file(name, "[Desktop Entry]\nName=Tool\nType=" + type + "\nExec=" + exec + "\n", mode);
    }

    TempProgramFolder temp;
};

TEST_F(ExecutableCheckPosix, AProgramIsAnExecutableFileOrALauncherOfOne) {
    const std::string tool = file("tool", "#!/bin/sh\n", 0755);
    const std::string spaced = file("My Tools/run", "#!/bin/sh\n", 0755);
    // The returned path is dropped on purpose: this program is meant to be found by its bare name
    // through PATH.
    file("bin/onpath", "#!/bin/sh\n", 0755);
    const std::string text = file("notes.txt", "text\n", 0644);
    const std::string folder = temp.folder() + "folder";
    std::filesystem::create_directory(folder);
    // The temporary bin folder serves "onpath", and the system folders serve the bare "sh".
    // Without them the sh-on-path case would fail.
    const test::ScopedEnv path("PATH", temp.folder() + "bin:/usr/bin:/bin");

    // Building the table creates the files and links, so all of them exist before the first check
    // and a row may point at another row's file. For example, to-link-to-tool leads through
    // to-tool to tool, yet its own path is the expected result. An executable script named
    // plain.desktop is refused, because the extension makes it a launcher and its text is not one.
    const struct {
        std::string path;
        bool accepted;
    } cases[] = {
        {tool, true},
        {text, false},
        {folder, false},  // folders have execute bits too
        {link("to-tool", tool), true},  // kept as the link's own path
        {link("to-link-to-tool", temp.folder() + "to-tool"), true},
        {link("to-text", text), false},
        {link("to-folder", folder), false},
        {link("dangling", temp.folder() + "nowhere"), false},
        {launcher("sh.desktop", "Application", "/bin/sh -c true"), true},
        {launcher("path.desktop", "Application", "onpath %f"), true},
        {launcher("sh-on-path.desktop", "Application", "sh -c true"), true},
        {launcher("spaced.desktop", "Application", "\"" + spaced + "\" --flag"), true},
        {launcher("missing.desktop", "Application", "kirvo-no-such-program %f"), false},
        {launcher("text.desktop", "Application", text), false},
        {launcher("folder.desktop", "Application", folder), false},
        {launcher("link.desktop", "Link", "/bin/sh"), false},
        // A launcher's own execute bit does not make it a program.
        {launcher("marked.desktop", "Application", "kirvo-no-such-program", 0755), false},
        {link("to-launcher.desktop", temp.folder() + "sh.desktop"), true},
        {file("plain.desktop", "#!/bin/sh\n", 0755), false},
        {temp.folder() + "absent.desktop", false},
        {temp.folder() + "absent", false},
        {"", false},
    };
    for (const auto& c : cases) {
        FakePrompter prompter;
        EXPECT_EQ(strExecutableFile(c.path, prompter, kOwner), c.accepted ? c.path : "") << c.path;
        EXPECT_TRUE(prompter.shown.empty()) << c.path;
    }
}

TEST_F(ExecutableCheckPosix, ALaunchersTargetIsTheFullPathOfItsProgram) {
    const std::string onPath = file("bin/onpath", "#!/bin/sh\n", 0755);
    // PATH holds only the temporary bin folder here, so a bare "sh" resolves to nothing while the
    // absolute /bin/sh needs no search.
    const test::ScopedEnv path("PATH", temp.folder() + "bin");
    FakePrompter prompter;
    EXPECT_EQ(strShortcutTarget(launcher("a.desktop", "Application", "onpath"), prompter, kOwner), onPath);
    EXPECT_EQ(strShortcutTarget(launcher("b.desktop", "Application", "/bin/sh"), prompter, kOwner), "/bin/sh");
    EXPECT_EQ(strShortcutTarget(launcher("c.desktop", "Application", "sh"), prompter, kOwner), "");  // not on PATH
    EXPECT_TRUE(prompter.shown.empty());
}

#else

// A shortcut made the way the shell makes them.
bool createShortcut(const std::string& linkPath, const std::string& targetPath) {
    const HRESULT init = ::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool saved = false;
    IShellLinkW* link = nullptr;
    if (SUCCEEDED(::CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                     reinterpret_cast<void**>(&link)))) {
        IPersistFile* file = nullptr;
        // The target is set through IShellLinkW, but saving to disk belongs to IPersistFile on the
        // same object, hence the second interface. Each interface pointer obtained needs its own
        // Release.
        if (SUCCEEDED(link->SetPath(platform::toWide(targetPath).c_str())) &&
            SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)))) {
            saved = SUCCEEDED(file->Save(platform::toWide(linkPath).c_str(), TRUE));
            file->Release();
        }
        link->Release();
    }
    // Only a successful CoInitializeEx may be balanced, and that includes S_FALSE for a thread
    // already initialised. This comes after the releases because COM objects must not outlive the
    // apartment.
    if (SUCCEEDED(init)) ::CoUninitialize();
    return saved;
}

TEST(ExecutableCheckWindows, AShortcutCountsWhenItsTargetIsAProgram) {
    TempProgramFolder temp;
    const std::string tool = temp.writeFile("tool.exe", "");
    const std::string text = temp.writeFile("readme.txt", "text");
    const std::string toTool = temp.path("Tool.lnk");
    const std::string toText = temp.path("Readme.lnk");
    // ASSERT ends the test here on failure; otherwise copy_file below would throw for a missing
    // source.
    ASSERT_TRUE(createShortcut(toTool, tool));
    ASSERT_TRUE(createShortcut(toText, text));
    std::filesystem::copy_file(toTool, temp.path("UPPER.LNK"));

    FakePrompter prompter;
    // Only the end is compared, ignoring case, so the test does not depend on how the shell spells
    // the folder part of the path.
    EXPECT_TRUE(endsWithNoCase(strShortcutTarget(toTool, prompter, kOwner), "\\tool.exe"));
    const struct {
        std::string path;
        bool accepted;
    } cases[] = {
        {toTool, true},  // kept as the shortcut's own path
        {temp.path("UPPER.LNK"), true},
        {toText, false},
        {temp.writeFile("fake.lnk", "not a shortcut"), false},
        {temp.path("absent.lnk"), false},
        {tool + ".bak", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(strExecutableFile(c.path, prompter, kOwner), c.accepted ? c.path : "") << c.path;
    }
    EXPECT_TRUE(prompter.shown.empty());
}

#endif

}  // namespace
}  // namespace kirvo::config
