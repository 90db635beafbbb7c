// kirvo: the program users start. It holds no toolkit, so a compile from the
// command line starts as fast as the script it runs; a run that shows windows
// is handed over to kirvo-gui, which lives beside it or, installed, in
// ../libexec/kirvo/.

#include <cstdio>
#include <string>

#include "main/console_run.h"
#include "main/entry.h"
#include "platform/hand_over.h"
#include "platform/os.h"

int main(int argc, char** argv) {
    // A run without windows is one short compile; one with windows becomes
    // kirvo-gui below, which starts afresh.
    kirvo::platform::keepFreedMemoryForReuse();
    const kirvo::StartArguments start = kirvo::readStartArguments(argc, argv);
    if (const auto status = kirvo::answerInformationSwitches(start)) return *status;
    if (!kirvo::runsInConsole(start)) {
        // POSIX: kirvo-gui takes this process's place. Windows: kirvo.exe
        // waits for it, so that its exit status is the run's.
        const std::string gui = kirvo::guiProgramFor(kirvo::platform::executablePath());
        if (const auto status = kirvo::platform::handOverRun(gui, argv)) return *status;
        std::fprintf(stderr, "kirvo: cannot start %s; running without windows.\n", gui.c_str());
    }
    return kirvo::runConsole(start);
}
