#pragma once

// The launcher window over a temporary program folder whose configuration
// runs the fake compiler; keys typed into the combo box as a user would.

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QTest>

#include "pipeline/pipeline_fixture.h"
#include "pipeline/version.h"
#include "storage/ini_store.h"
#include "ui/launcher/launcher_window.h"
#include "ui/log/log_window.h"

namespace kirvo::test {

// A stand-in program: the shell script of fixtures/bin, or on Windows its
// build, which lives beside the tests.
inline std::string fixtureProgram(const std::string& name) {
#ifdef _WIN32
    return QDir::toNativeSeparators(QCoreApplication::applicationDirPath() + "/" + QString::fromStdString(name) +
                                    ".exe")
        .toStdString();
#else
    return kFixtureBin + name;
#endif
}

// A script line that runs the stand-in compiler on the target file.
inline std::string fixtureCompilerLine(const std::string& name) {
    return "\"" + fixtureProgram(name) + "\" \"$filepath$$filename$\" mid";
}

// A compile that runs until it is stopped, on every system: Windows has no
// sleep command, and the error of a missing one can end the compile before
// a test sees it running.
inline std::string endlessCompileLine() {
    return "\"" + fixtureProgram("fake-compiler-slow") + "\" 1000 \"$filepath$$filename$\" mid";
}

class LauncherWindowTest : public PipelineTest {
protected:
    LauncherWindowTest() {
        state_.WindowMode = true;
        Config config;
        config.lines = {fixtureCompilerLine("fake-compiler-writes")};
        config.options = {{"UseCUI", "1"}, {"DetectError", "0"}};
        useConfig("fake", config);
    }

    frmKirvo& window() {
        if (!window_) {
            window_ = std::make_unique<frmKirvo>(state_, prompter_, log_, [this] { ++endOfRunCalls_; });
        }
        return *window_;
    }
    frmKirvo& started(const std::string& file) {
        window().Start(file);
        return *window_;
    }
    static QString titleFor(const std::string& name) {
        return QString::fromStdString(name + " - Kirvo v" + VersionString());
    }
    void setting(const std::string& section, const std::string& key, const std::string& value) const {
        WriteIniString(section, key, value, state_.SettingsFile);
    }
    std::string setting(const std::string& section, const std::string& key) const {
        return ReadIniString(section, key, "<none>", state_.SettingsFile);
    }
    // Keys go to the combo box, which has the focus, as a user's would.
    void key(Qt::Key k) { QTest::keyClick(window().Combo1(0)->lineEdit(), k); }
    // Turns the event loop until the file exists or a generous deadline passes.
    static bool appears(const std::string& path) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!std::filesystem::exists(path) && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return std::filesystem::exists(path);
    }

    LogWindowSlot log_{state_, [] {}};
    int endOfRunCalls_ = 0;
    std::unique_ptr<frmKirvo> window_;
};

}  // namespace kirvo::test
