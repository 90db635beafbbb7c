#pragma once

// Player processes that only record what a play does with them: each start
// gets the next handle from 1001 and a record in StartedPrograms, as a real
// start in window mode would, and runs until the test or an end stops it.

#include <set>
#include <string>
#include <vector>

#include "pipeline/play.h"

namespace kirvo::test {

class RecordingPlayers : public PlayerProcesses {
public:
    std::vector<std::string> calls;  // "start <program> <arguments...>", "end <handle>", "release <handle>"
    std::set<ProcessId> runningNow;
    bool startFails = false;

    ShellResult start(AppState& state, const ShellRequest& request) override {
        std::string call = "start " + request.program;
        for (const std::string& argument : request.arguments) call += " " + argument;
        if (request.ownProcessGroup) call += " (group)";
        calls.push_back(call);
        if (startFails) return {};
        const ProcessId handle = next_++;
        runningNow.insert(handle);
        if (state.WindowMode) {
            ProgramRecord record;
            record.Name = "player";
            record.Command = request.program;
            record.ProcessHandle = handle;
            state.StartedPrograms.push_back(record);
        }
        return {.started = true, .handle = handle};
    }
    bool running(ProcessId process) override { return runningNow.contains(process); }
    bool end(ProcessId process) override {
        calls.push_back("end " + std::to_string(process));
        return runningNow.erase(process) > 0;
    }
    void release(ProcessId process) override { calls.push_back("release " + std::to_string(process)); }

private:
    ProcessId next_ = 1001;
};

}  // namespace kirvo::test
