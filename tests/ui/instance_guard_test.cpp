/*
 * Puts three guards on the same temporary folder within one process, so a later start can be
 * tested without launching a second program. The first guard takes the channel and later ones find
 * it taken; with true they also send a request, which the first reports as a signal while the
 * event loop turns.
 */
#include "ui/common/instance_guard.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <vector>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

TEST(InstanceGuard, ARunningInstanceIsAskedToComeForwardThroughTheEventLoop) {
    test::TempProgramFolder temp;
    InstanceGuard running(temp.folder());
    ASSERT_FALSE(running.blnPrevInstance(true));  // nobody there: this one takes the channel
    std::vector<platform::InstanceRequest> requests;
    QObject::connect(&running, &InstanceGuard::anotherStart,
                     [&requests](const platform::InstanceRequest& request) { requests.push_back(request); });
    // Gives up after about two seconds, so a lost request fails the test instead of hanging it.
    const auto waitFor = [&requests](std::size_t count) {
        QElapsedTimer timer;
        timer.start();
        while (requests.size() < count && timer.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return requests.size() >= count;
    };

    InstanceGuard second(temp.folder());
    EXPECT_TRUE(second.blnPrevInstance(false));
    EXPECT_TRUE(second.blnPrevInstance(true));
    ASSERT_TRUE(waitFor(1));
    EXPECT_TRUE(requests[0].activate);  // the plain look asked for nothing
    EXPECT_EQ(requests[0].file, std::nullopt);

    InstanceGuard third(temp.folder());
    EXPECT_TRUE(third.blnPrevInstance(true, "/home/u/song.abc"));
    ASSERT_TRUE(waitFor(2));
    EXPECT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[1].file, "/home/u/song.abc");
}

}  // namespace
}  // namespace kirvo
