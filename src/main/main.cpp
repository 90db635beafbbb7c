// kirvo: the program users start. It holds no toolkit, so a compile from the
// command line starts as fast as the script it runs; a run that shows windows
// becomes kirvo-gui, which lives beside it or, installed, in
// ../libexec/kirvo/.

#include <cstdio>
#include <string>

#include "main/console_run.h"
#include "main/entry.h"
#include "platform/os.h"

#ifndef _WIN32
#include <unistd.h>
#endif

int main(int argc, char** argv) {
    const kirvo::StartArguments start = kirvo::readStartArguments(argc, argv);
    if (const auto status = kirvo::answerInformationSwitches(start)) return *status;
#ifndef _WIN32
    if (!kirvo::runsInConsole(start)) {
        const std::string gui = kirvo::guiProgramFor(kirvo::platform::executablePath());
        execv(gui.c_str(), argv);
        std::fprintf(stderr, "kirvo: cannot start %s; running without windows.\n", gui.c_str());
    }
#endif
    return kirvo::runConsole(start);
}
