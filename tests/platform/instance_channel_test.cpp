#include "platform/instance_channel.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

TEST(InstanceChannel, TheFirstInstanceIsFoundByTheNextAndAskedToComeForward) {
    test::TempProgramFolder temp;
    InstanceChannel first(temp.folder());
    InstanceChannel second(temp.folder());
    EXPECT_FALSE(second.otherInstanceRunning(false));
    ASSERT_TRUE(first.listen());
    EXPECT_NE(first.readyHandle(), -1);

    EXPECT_TRUE(second.otherInstanceRunning(false));
    EXPECT_FALSE(first.takeActivationRequests());  // a plain look is no request
    EXPECT_TRUE(second.otherInstanceRunning(true));
    EXPECT_TRUE(first.takeActivationRequests());
    EXPECT_FALSE(first.takeActivationRequests());
}

TEST(InstanceChannel, OtherProgramFoldersAreOtherPrograms) {
    test::TempProgramFolder one;
    test::TempProgramFolder two;
    InstanceChannel first(one.folder());
    ASSERT_TRUE(first.listen());
    EXPECT_FALSE(InstanceChannel(two.folder()).otherInstanceRunning(false));
    EXPECT_NE(channelNameFor(one.folder()), channelNameFor(two.folder()));
    EXPECT_EQ(channelNameFor(one.folder()), channelNameFor(one.folder()));
}

TEST(InstanceChannel, TheChannelEndsWithItsInstance) {
    test::TempProgramFolder temp;
    {
        InstanceChannel first(temp.folder());
        ASSERT_TRUE(first.listen());
    }
    InstanceChannel next(temp.folder());
    EXPECT_FALSE(next.otherInstanceRunning(false));
    EXPECT_TRUE(next.listen());
}

#ifndef _WIN32
TEST(InstanceChannel, ASocketLeftByADeadInstanceIsTakenOver) {
    test::TempProgramFolder temp;
    InstanceChannel channel(temp.folder());
    // A bound socket file that nobody listens on, as a crashed instance leaves it.
    const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, channel.address().c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    close(fd);

    EXPECT_FALSE(channel.otherInstanceRunning(false));
    EXPECT_TRUE(channel.listen());
    EXPECT_TRUE(InstanceChannel(temp.folder()).otherInstanceRunning(false));
}
#endif

}  // namespace
}  // namespace kirvo::platform
