#pragma once

// What the compile-run tests of every platform share: both forms of the run
// on the pipeline fixture, with hooks that record each call.

#include <cstdint>
#include <string>
#include <vector>

#include "pipeline/compile_run.h"
#include "pipeline/pipeline_fixture.h"
#include "pipeline/string_table.h"

namespace kirvo::test {

inline constexpr WindowHandle kLauncher = 77;

// Every hook call in order, as one line each.
class RecordingHooks : public CompileHooks {
public:
    std::vector<std::string> calls;
    // The codes of the runs judged, apart: most tests look at the calls alone.
    std::vector<int> judged;
    // The errors each judged run's log reported, in the same order.
    std::vector<std::optional<int>> judgedErrors;

    void showStatus(const std::string& text) override { calls.push_back("status " + text); }
    void ViewChange_LogView(bool logExists) override {
        calls.push_back(std::string("logView ") + (logExists ? "1" : "0"));
    }
    void ViewUpdate() override { calls.push_back("viewUpdate"); }
    void ShowResult(int code) override { calls.push_back("result " + std::to_string(code)); }
    void hideLogWindow() override { calls.push_back("hideLog"); }
    void refreshLogWindow() override { calls.push_back("refreshLog"); }
    void compileJudged(std::int32_t code, std::optional<int> errors) override {
        judged.push_back(code);
        judgedErrors.push_back(errors);
    }
};

class CompileRunFixture : public PipelineTest {
protected:
    CompileContext commandContext() { return {state_, prompter_, {}, 0, nullptr}; }
    CompileContext windowContext() {
        state_.WindowMode = true;
        return {state_, prompter_, [this] { ++pumpCalls_; }, kLauncher, &hooks_};
    }
    std::int32_t compileCommand(const std::string& preset = "", bool play = false) {
        CompileContext context = commandContext();
        return DoCompile2(state_.TargetFile, preset, play, context);
    }
    void compileWindow() {
        CompileContext context = windowContext();
        CMD_DoCompile(context, compiling_);
    }
    std::string text(int id) const { return LoadResString(id, 0); }

    RecordingHooks hooks_;
    bool compiling_ = false;
    int pumpCalls_ = 0;
};

}  // namespace kirvo::test
