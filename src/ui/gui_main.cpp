// kirvo-gui: the same program with windows. kirvo hands a run over to it
// when a display is there.

#include "main/console_run.h"
#include "main/entry.h"
#include "ui/common/application.h"

int main(int argc, char** argv) {
    const kirvo::StartArguments start = kirvo::readStartArguments(argc, argv);
    if (const auto status = kirvo::answerInformationSwitches(start)) return *status;
    if (kirvo::runsInConsole(start)) return kirvo::runConsole(start);
    return kirvo::runWithWindows(start, argc, argv);
}
