/*
 * Checks how a file becomes the launcher's target, whichever way it arrives: set directly,
 * dropped, chosen in the file dialog or handed over by another start. The filter items in the
 * settings decide whether the user is asked first and which configuration is selected, and they
 * also supply the file dialog's filter. Further tests follow what a new target sets off, such as
 * minimising, watching or opening the editor. Most tests run a table of cases through one
 * launcher, so each round first restores the target and the settings or records it depends on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "launcher/launcher_fixture.h"
#include "storage/paths.h"
#include "storage/program_paths.h"
#include "storage/settings_keys.h"

namespace kirvo {
namespace {

using test::Config;
using test::kFixtureBin;
using LauncherTarget = test::LauncherTest;

#ifdef _WIN32
// The whole content expected in a file that the file dialog command creates, which depends on the
// platform's line ending.
constexpr const char* kLineBreak = "\r\n";
#else
constexpr const char* kLineBreak = "\n";
#endif

// One entry of the file filter: a list of extensions separated by semicolons, with or without a
// leading dot, and the configuration to switch to. An empty configuration means that a match
// leaves the current one in place.
struct FilterItem {
    std::string extensions;
    std::string configuration;
};

class LauncherTargetFilter : public LauncherTarget {
protected:
    // Writes the item count together with the items, which are numbered from 1: items[0] is stored
    // as number 1 with the name "Item 1". An empty list still writes a count of 0.
    void writeFilter(const std::vector<FilterItem>& items) const {
        std::vector<IniWrite> writes{iniWrite(settings::FileFilters, static_cast<std::int32_t>(items.size()))};
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto n = static_cast<std::int32_t>(i + 1);
            writes.push_back(iniWrite(settings::FilterName, n, "Item " + std::to_string(n)));
            writes.push_back(iniWrite(settings::FilterExtensions, n, items[i].extensions));
            writes.push_back(iniWrite(settings::FilterConfiguration, n, items[i].configuration));
        }
        WriteIniStrings(writes, state_.SettingsFile);
    }
};

// The user is asked only if the file exists and is not recognised. Without filter items the
// standard extensions are recognised, in any case of letters; as soon as there are items, only
// they count, so even song.mml leads to a question when the sole item is ".mus".
TEST_F(LauncherTargetFilter, SetFileAsksOnlyWhereTheFilterLeavesTheFileUnknown) {
    std::filesystem::create_directories(temp_.path("songs/folder.mml"));
    writeConfig("other", {});
    struct Case {
        std::string what;
        std::vector<FilterItem> filter;
        std::string path;
        int answer;
        bool asks;
        bool sets;
        // Defaults to the configuration set before each case, so only the cases that switch it
        // have to name one.
        std::string configuration = "mml";
    };
    const std::string doc = song("readme.doc");
    const std::string mml = song("song.MML");
    const std::string mus = song("song.mus");
    const std::string bare = song("README");
    // An extension matches if it occurs anywhere in an item's list, so .mml is found inside
    // ".mmlx". The search ends at the first match even if its configuration does not exist: with
    // "absent" first and "other" second, the configuration stays mml. Most cases answer Cancel, so
    // a target that is set shows that no answer was needed.
    const Case cases[] = {
        {"no items, other extension, OK", {}, doc, kAnswerOk, true, true},
        {"no items, other extension, Cancel", {}, doc, kAnswerCancel, true, false},
        {"no items, standard extension in capitals", {}, mml, kAnswerCancel, false, true},
        {"no items, .txt", {}, song("notes.txt"), kAnswerCancel, false, true},
        {"no items, no extension", {}, bare, kAnswerCancel, true, false},
        {"no item matches, even for .mml", {{".mus", ""}}, song_, kAnswerCancel, true, false},
        {"match without configuration", {{".mus", ""}}, mus, kAnswerCancel, false, true},
        {"match with a missing configuration", {{"mml", "absent"}}, song_, kAnswerCancel, false, true},
        {"match switches the configuration", {{"MUS;mml", "other"}}, song_, kAnswerCancel, false, true, "other"},
        {"the first match wins", {{"mml;mus", "absent"}, {"mml", "other"}}, song_, kAnswerCancel, false, true},
        {"the extension is found inside the list", {{".mmlx", "other"}}, song_, kAnswerCancel, false, true, "other"},
        {"quotes are removed", {}, "\"" + song_ + "\"", kAnswerCancel, false, true},
        {"a folder is ignored", {}, temp_.path("songs/folder.mml"), kAnswerOk, false, false},
        {"a missing file is ignored", {}, temp_.path("songs/missing.doc"), kAnswerOk, false, false},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the items of the previous case too, because writing a shorter list would leave
        // the old higher numbers in the file.
        std::filesystem::remove(state_.SettingsFile);
        writeString(settings::CurrentConfiguration, "mml", state_.SettingsFile);
        writeFilter(c.filter);
        // Clears the target, without which a file that should be ignored would seem to have been
        // set by the case before.
        launcher.SetWatchFile("");
        prompter_.shown.clear();
        prompter_.answer = c.answer;

        launcher.SetFile(c.path);
        // Has to stop the test on failure, since the checks below read the first prompt.
        ASSERT_EQ(prompter_.shown.size(), c.asks ? 1u : 0u);
        if (c.asks) {
            EXPECT_EQ(prompter_.shown[0].text, c.path + "\n" + text(300) + "\n" + text(301));
            EXPECT_EQ(prompter_.shown[0].buttons, kButtonsInfoOkCancel);
            EXPECT_EQ(prompter_.shown[0].owner, test::kLauncherWindow);
        }
        // The target is stored without the quotes, although the path was passed with them.
        EXPECT_EQ(state_.TargetFile, c.sets ? UnquotePath(c.path) : "");
        EXPECT_EQ(setting("Setting", "Default"), c.configuration);
        if (c.configuration != "mml") {
            EXPECT_EQ(view_.panels[1].first, c.configuration);
        }
    }
}

TEST_F(LauncherTarget, ADropHandsOnlyTheFirstPathToSetFile) {
    const std::string other = song("other.mml");
    // All but the first path name the other file, so a drop that handled more than one would end
    // with the wrong target.
    std::vector<std::string> many(500, other);
    many.front() = song_;
    struct Case {
        std::string what;
        std::vector<std::string> paths;
        std::string target;
    };
    // Later paths are no substitute for the first one: with a folder in front, the song behind it
    // is not used and the target stays empty.
    const Case cases[] = {
        {"empty list", {}, ""},
        {"two files", {song_, other}, song_},
        {"a folder first", {temp_.path("songs"), song_}, ""},
        {"500 files", many, song_},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The expected empty targets hold only if the previous case's file is cleared first.
        launcher.SetWatchFile("");
        launcher.dropFiles(c.paths);
        EXPECT_EQ(state_.TargetFile, c.target);
    }
    EXPECT_TRUE(prompter_.shown.empty());
}

TEST_F(LauncherTargetFilter, FileDialogOpensWhereTheHistoryIsAndCreatesAMissingFile) {
    writeConfig("other", {});
    writeFilter({{"doc", "other"}});
    Launcher& launcher = loaded();

    // The dialog is opened three times in this test. This first one is cancelled, which must leave
    // the target empty, and with no history yet it opens in the program folder.
    dialog_.answer = DialogOutcome::cancelled();
    launcher.CMD_ShowFileDialog();
    ASSERT_EQ(dialog_.requests.size(), 1u);
    const DialogRequest& first = dialog_.requests[0];
    EXPECT_EQ(first.kind, DialogKind::Open);
    EXPECT_EQ(first.owner, test::kLauncherWindow);
    EXPECT_EQ(first.title, text(101));
    // The star is put directly before the extension as it is stored, without adding a dot, so
    // "doc" gives "*doc".
    EXPECT_EQ(first.filters, (std::vector<DialogFilter>{{"Item 1", "*doc"}}));
    EXPECT_EQ(first.selectedFilter, 0u);
    EXPECT_EQ(first.options, dialogOptions(10244u));
    EXPECT_EQ(first.initialFolder, ProgramFolder());
    EXPECT_EQ(state_.TargetFile, "");

    // A new file, of a kind the filter maps to a configuration: created, set
    // without a question, the configuration switched.
    const std::string fresh = temp_.path("songs/new/") + "fresh.doc";
    dialog_.answer = DialogOutcome::confirmed(fresh);
    // Only the folder is made here. The file is still missing when the dialog returns its path, so
    // the command itself has to create it.
    std::filesystem::create_directories(temp_.path("songs/new"));
    launcher.CMD_ShowFileDialog();
    EXPECT_EQ(state_.TargetFile, fresh);
    EXPECT_EQ(test::TempProgramFolder::readFile(fresh), kLineBreak);
    EXPECT_EQ(setting("Setting", "Default"), "other");
    EXPECT_TRUE(prompter_.shown.empty());

    // The next dialog opens where the most recent file is.
    launcher.CMD_ShowFileDialog();
    // The confirmed file has entered the history, and its folder is passed on with the slash at
    // the end.
    EXPECT_EQ(dialog_.requests.back().initialFolder, temp_.path("songs/new/"));
}

TEST_F(LauncherTargetFilter, DialogFilterFollowsTheFilterItems) {
    struct Case {
        std::string what;
        std::optional<std::string> count;
        std::vector<FilterItem> items;
        std::string filter;
    };
    const std::string standard =
        "MML File (*.mml)|*.mml|MUS File (*.mus)|*.mus|Text File (*.txt)|*.txt|All files (*.*)|*.*";
    // The count limits what is read, but items that were never written are left out: a count of
    // 100000 with one item gives one entry. A count that is zero or negative gives the standard
    // list, even if an item is stored.
    const Case cases[] = {
        {"no items", std::nullopt, {}, standard},
        {"a negative count", "-3", {{".mml", ""}}, standard},
        {"one item", std::nullopt, {{".mml;.mus", ""}}, "Item 1|*.mml;*.mus"},
        {"two items", std::nullopt, {{"mml", ""}, {"txt;doc", ""}}, "Item 1|*mml|Item 2|*txt;*doc"},
        {"more counted than written", "100000", {{"mml", ""}}, "Item 1|*mml"},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(state_.SettingsFile);
        writeFilter(c.items);
        // Comes after writeFilter in order to replace the true count that it wrote.
        if (c.count) setSetting("Filter", "ItemCount", *c.count);
        EXPECT_EQ(launcher.strGetFilter(), c.filter);
    }
}

TEST_F(LauncherTarget, OptionsAfterSettingATarget) {
    struct Case {
        std::string what;
        std::vector<std::pair<std::string, std::string>> options;
        bool inTray;
        std::vector<std::string> calls;
        bool watch;
    };
    // Both options react only to the exact value 1; with 2 nothing happens. Setting a target while
    // the launcher is in the tray calls trayAdd again.
    const Case cases[] = {
        {"none", {}, false, {}, false},
        {"minimise", {{"AutoMinimize", "1"}}, false, {"show minimized"}, false},
        {"minimise tests for 1", {{"AutoMinimize", "2"}, {"AutoWatch", "2"}}, false, {}, false},
        {"watch", {{"AutoWatch", "1"}}, false, {"indicator song.mml [ON]", "timer on 250"}, true},
        {"in the tray", {}, true, {"trayAdd"}, false},
    };
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(state_.SettingsFile);
        for (const auto& [key, value] : c.options) setSetting("Option", key, value);
        state_.InTray = c.inTray;
        // The previous case may have left a target and a running watch. Both are undone before the
        // calls are cleared, so that this clean-up is not counted.
        launcher.SetWatchFile("");
        launcher.ViewChange_OnOff(false);
        view_.calls.clear();
        launcher.SetFile(song_);
        std::vector<std::string> shown;
        // SetFile may make other calls to the view as well. Only those about the window, the
        // indicator, the timer and the tray belong to these options.
        for (const std::string& call : view_.calls) {
            if (call.rfind("show", 0) == 0 || call.rfind("indicator", 0) == 0 || call.rfind("timer", 0) == 0 ||
                call.rfind("tray", 0) == 0) {
                shown.push_back(call);
            }
        }
        EXPECT_EQ(shown, c.calls);
        EXPECT_EQ(launcher.watchOn(), c.watch);
        EXPECT_EQ(launcher.history().front(), song_);
    }
    // No case sets AutoOpen, so setting a target must not have started a program.
    EXPECT_TRUE(state_.StartedPrograms.empty());
}

#ifndef _WIN32
TEST_F(LauncherTarget, AutoOpenStartsTheEditorWithTheTarget) {
    // Building a string from a null pointer is undefined, so an unset PATH is replaced by an empty
    // text.
    const std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    // The fixture folder goes in front so that its xdg-open is found before one installed on the
    // system. The rest of PATH is kept for the other programs.
    const test::ScopedEnv opener("PATH", std::string(KIRVO_TEST_FIXTURES) + "/bin-xdg:" + path);
    struct Case {
        std::string what;
        std::string useAssociated;
        std::vector<std::string> recorded;
    };
    // The first recorded value is the number of arguments. The editor script adds the word
    // "editor" before the path and so gives 2; the associated program receives the path only and
    // gives 1.
    const Case cases[] = {
        {"the editor", "0", {"2", "editor", song_}},
        // The associated program gets the target alone; xdg-open records it.
        {"the associated program", "1", {"1", song_}},
    };
    const std::string editor = temp_.writeFile("editor", "#!/bin/sh\nexec \"" + kFixtureBin + "record-args\" editor \"$@\"\n");
    // The script is started as a program, so it needs the right to execute.
    std::filesystem::permissions(editor, std::filesystem::perms::owner_all);
    setSetting("Option", "AutoOpen", "1");
    setSetting("Setting", "Editor", editor);
    Launcher& launcher = loaded();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A record left by the previous case would otherwise be taken for the one being awaited.
        std::filesystem::remove(record_);
        state_.StartedPrograms.clear();
        setSetting("Option", "UseAssociatedEditor", c.useAssociated);
        launcher.SetFile(song_);
        EXPECT_EQ(awaitRecord(), c.recorded);
        ASSERT_EQ(state_.StartedPrograms.size(), 1u);
        EXPECT_NE(state_.StartedPrograms[0].ProcessHandle, 0);
    }
}
#endif

TEST_F(LauncherTarget, AnotherStartBringsTheWindowOutOfTheTrayAndHandsOverItsFile) {
    std::filesystem::create_directories(temp_.path("songs/folder"));
#ifndef _WIN32
    // Opening a FIFO for reading normally blocks until something writes to it, so a launcher that
    // tried to read this one would hang.
    const std::string fifo = temp_.path("songs/pipe.mml");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
#endif
    const std::string other = song("other.mml");
    const std::string missing = temp_.path("songs/missing.mml");
    struct Case {
        std::string what;
        std::optional<std::string> file;
        bool unusable;
        std::string target;  // afterwards
        std::string status;  // panel 1, "" for no message
    };
    // A rejected file leaves song_ as the target and puts a message in panel 1. The relative path
    // and the path marked unusable are refused although each names an existing song; those and the
    // line break share one message, while missing files and things that are not regular files have
    // their own.
    const std::vector<Case> cases = {
        {"no file: only forward", std::nullopt, false, song_, ""},
        {"a song becomes the target", other, false, other, ""},
        {"a missing file", missing, false, song_, text(563) + missing},
        {"a folder", temp_.path("songs/folder"), false, song_, text(564) + temp_.path("songs/folder")},
#ifndef _WIN32
        {"a FIFO is never read", fifo, false, song_, text(564) + fifo},
#endif
        {"a relative path", "songs/other.mml", false, song_, text(565)},
        {"a line break", other + "\nx", false, song_, text(565)},
        {"too long to be sent whole", other, true, song_, text(565)},
    };
    Launcher& launcher = loaded();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Gives each case the same known target, and the calls this makes are cleared before the
        // second start is reported.
        launcher.SetFile(song_);
        state_.InTray = true;
        view_.calls.clear();
        launcher.anotherStart(c.file, c.unusable);
        EXPECT_FALSE(state_.InTray);
        // The window has to come back in every case, including those whose file is refused, and
        // "show normal" must be the first such call.
        const auto shown = view_.callsStartingWith("show ");
        ASSERT_FALSE(shown.empty());
        EXPECT_EQ(shown.front(), "show normal");
        EXPECT_EQ(state_.TargetFile, c.target);
        const auto panels = view_.callsStartingWith("panel 1 ");
        if (c.status.empty()) {
            // Other texts may appear in the panel, so only the beginning of the missing-file
            // message is ruled out.
            for (const std::string& panel : panels) EXPECT_EQ(panel.find(text(563).substr(0, 20)), std::string::npos);
        } else {
            ASSERT_FALSE(panels.empty());
            EXPECT_EQ(panels.back(), "panel 1 " + c.status);
        }
    }
}

}  // namespace
}  // namespace kirvo
