#pragma once

// What the compile and play tests share: a program folder with a current
// configuration, a console folder, a target file, and fakes of the ports.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "pipeline/command_interpreter.h"
#include "pipeline/prompter.h"
#include "storage/app_state.h"
#include "storage/settings_keys.h"
#include "support/scoped_env.h"
#include "support/temp_program_folder.h"

namespace kirvo::test {

// The POSIX shell fixtures; Windows tests write their own batch files.
inline const std::string kFixtureBin = std::string(KIRVO_TEST_FIXTURES) + "/bin/";

struct ShownMessage {
    WindowHandle owner = 0;
    std::string text;
    int buttons = 0;          // 0 for an error message
    std::string errorPlace;   // "" for a check message
    int errorNumber = 0;
};

class FakePrompter : public Prompter {
public:
    int answer = kAnswerOk;
    std::vector<ShownMessage> shown;

    int MsgBoxCheck(WindowHandle owner, const std::string& prompt, int buttons) override {
        shown.push_back({owner, prompt, buttons, "", 0});
        return answer;
    }
    void ShowErrorMessage(WindowHandle owner, int number, const std::string& description,
                          const std::string& place) override {
        shown.push_back({owner, description, 0, place, number});
    }
};

// A configuration file's content.
struct Config {
    std::string console;
    std::string extension = "mid";
    std::string player;
    std::vector<std::string> lines;
    std::optional<std::vector<std::string>> required;
    std::vector<std::pair<std::string, std::string>> options{{"UseCUI", "1"}};

    std::string text() const {
        std::string ini = "[Configure]\nConsole=" + console + "\nExtension=" + extension + "\nPlayer=" + player +
                          "\n[Option]\n";
        for (const auto& [key, value] : options) ini += key + "=" + value + "\n";
        ini += "[Script]\nLine=" + std::to_string(lines.size()) + "\n";
        for (std::size_t i = 0; i < lines.size(); ++i) ini += "Line" + std::to_string(i + 1) + "=" + lines[i] + "\n";
        if (required) {
            ini += "[Required]\nItemCount=" + std::to_string(required->size()) + "\n";
            for (std::size_t i = 0; i < required->size(); ++i) {
                ini += "Item" + std::to_string(i + 1) + "=" + (*required)[i] + "\n";
            }
        }
        return ini;
    }
};

// A script line that runs a fake compiler on the target file.
inline std::string compilerLine(const std::string& fixture, const std::string& ext = "mid") {
    return "\"" + kFixtureBin + fixture + "\" \"$filepath$$filename$\" " + ext;
}

class PipelineTest : public ::testing::Test {
protected:
    PipelineTest() {
        state_.SettingsFile = temp_.path("Kirvo.ini");
        state_.TargetFile = temp_.writeFile("songs/song.mml", "cde\n");
        temp_.writeFile("tools/mmlc", "");
    }

    std::string console() const { return temp_.path("tools/mmlc"); }
    std::string scriptFile() const { return temp_.path(scriptFileName()); }
    std::string generated(const std::string& ext = "mid") const { return temp_.path("songs/song." + ext); }
    bool exists(const std::string& path) const { return std::filesystem::exists(path); }

    // Writes cfg/<name>.ini and returns its path.
    std::string writeConfig(const std::string& name, Config config) const {
        if (config.console.empty()) config.console = console();
        return temp_.writeFile("cfg/" + name + ".ini", config.text());
    }
    // Writes the configuration and makes it the current one.
    std::string useConfig(const std::string& name, const Config& config) const {
        writeString(settings::CurrentConfiguration, name, state_.SettingsFile);
        return writeConfig(name, config);
    }

    // The lines record-args wrote, once it has written them all.
    std::vector<std::string> awaitRecord() const {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (std::chrono::steady_clock::now() < deadline) {
            if (exists(record_)) {
                std::vector<std::string> lines;
                std::istringstream stream(TempProgramFolder::readFile(record_));
                for (std::string line; std::getline(stream, line);) lines.push_back(line);
                if (!lines.empty() && lines.size() == 1 + std::stoul(lines[0])) return lines;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return {};
    }

    TempProgramFolder temp_;
    ScopedEnv noDisplay_{"DISPLAY", std::nullopt};  // no terminal window for the script
    ScopedEnv noWayland_{"WAYLAND_DISPLAY", std::nullopt};
    std::string record_ = temp_.path("record");
    ScopedEnv recordTo_{"KIRVO_RECORD", record_};
    AppState state_;
    FakePrompter prompter_;
};

}  // namespace kirvo::test
