#include "ui/common/instance_guard.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "support/temp_program_folder.h"

namespace kirvo {
namespace {

TEST(InstanceGuard, ARunningInstanceIsAskedToComeForwardThroughTheEventLoop) {
    test::TempProgramFolder temp;
    InstanceGuard running(temp.folder());
    ASSERT_FALSE(running.blnPrevInstance(true));  // nobody there: this one takes the channel
    QSignalSpy activations(&running, &InstanceGuard::activateRequested);

    InstanceGuard second(temp.folder());
    EXPECT_TRUE(second.blnPrevInstance(false));
    EXPECT_TRUE(second.blnPrevInstance(true));
    ASSERT_TRUE(activations.wait(2000));
    EXPECT_EQ(activations.count(), 1);  // the plain look asked for nothing
}

}  // namespace
}  // namespace kirvo
