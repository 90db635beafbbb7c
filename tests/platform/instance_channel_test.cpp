/*
 * Checks that one program folder has one running instance, and that a later start can reach the
 * instance already there. The tests put several channels on one temporary folder and let claim()
 * decide: the winner gets Claimed and keeps it until it is destroyed, the others get OtherRuns.
 * With claim(true) a loser also leaves a request, which the holder collects afterwards with
 * takeActivationRequests() or takeRequests(). The POSIX tests also work beneath the class, with a
 * killed holder process, a lock and socket made by hand, and raw bytes sent to the holder's
 * address.
 */
#include "platform/instance_channel.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <latch>
#include <memory>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#endif

#include "platform/fs_path.h"
#include "platform/os.h"
#include "platform/text.h"
#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

TEST(InstanceChannel, TheHolderIsFoundByTheNextAndAskedToComeForward) {
    test::TempProgramFolder temp;
    InstanceChannel first(temp.folder());
    // Both channels live in one process, so the claim has to exclude by object and not merely by
    // process.
    InstanceChannel second(temp.folder());
    ASSERT_EQ(first.claim(false), InstanceClaim::Claimed);
    EXPECT_EQ(first.claim(false), InstanceClaim::Claimed);  // claiming again changes nothing
    // -1 stands for no handle to wait on; the loser below must still report it after its failed
    // claim.
    EXPECT_NE(first.readyHandle(), -1);

    EXPECT_EQ(second.claim(false), InstanceClaim::OtherRuns);
    EXPECT_EQ(second.readyHandle(), -1);
    EXPECT_FALSE(first.takeActivationRequests());  // a plain look is no request
    EXPECT_EQ(second.claim(true), InstanceClaim::OtherRuns);
    EXPECT_TRUE(first.takeActivationRequests());
    // Taking drains: the one request was consumed by the line before.
    EXPECT_FALSE(first.takeActivationRequests());
}

TEST(InstanceChannel, OtherProgramFoldersAreOtherPrograms) {
    test::TempProgramFolder one;
    test::TempProgramFolder two;
    InstanceChannel first(one.folder());
    ASSERT_EQ(first.claim(false), InstanceClaim::Claimed);
    // The temporary channel gives its claim up at the end of this statement.
    EXPECT_EQ(InstanceChannel(two.folder()).claim(false), InstanceClaim::Claimed);
    // The name depends on the folder alone, so two starts arrive at the same one without talking
    // to each other.
    EXPECT_NE(channelNameFor(one.folder()), channelNameFor(two.folder()));
    EXPECT_EQ(channelNameFor(one.folder()), channelNameFor(one.folder()));
}

#ifndef _WIN32
// One folder under two spellings would run two compiles writing one Kirvo.sh.
TEST(InstanceChannel, OneFolderReachedByAnySpellingIsOneInstance) {
    test::TempProgramFolder temp;
    const std::string real = temp.path("kirvo");
    // The spelling with /./cfg/../ walks through this subfolder, so it has to exist.
    std::filesystem::create_directories(real + "/cfg");
    std::filesystem::create_directory_symlink(real, temp.path("linked"));
    InstanceChannel first(real + "/");
    ASSERT_EQ(first.claim(false), InstanceClaim::Claimed);
    for (const std::string& spelling : {temp.path("linked/"), real + "/./cfg/../", real, real + "//"}) {
        SCOPED_TRACE(spelling);
        InstanceChannel other(spelling);
        // Equal lock files show that the spelling is resolved before the lock's path is derived;
        // the conflict in claim() rests on that.
        EXPECT_EQ(other.lockFile(), first.lockFile());
        EXPECT_EQ(other.claim(false), InstanceClaim::OtherRuns);
    }
}
#endif

TEST(InstanceChannel, TheClaimEndsWithItsHolder) {
    test::TempProgramFolder temp;
    {
        // The inner block destroys this channel before the next one claims.
        InstanceChannel first(temp.folder());
        ASSERT_EQ(first.claim(false), InstanceClaim::Claimed);
    }
    InstanceChannel next(temp.folder());
    EXPECT_EQ(next.claim(false), InstanceClaim::Claimed);
}

TEST(InstanceChannel, OfManySimultaneousClaimsExactlyOneWins) {
    test::TempProgramFolder temp;
    constexpr int kClaimants = 16;
    for (int round = 0; round < 20; ++round) {
        // Declared inside the round, so its winner lets go before the next round; otherwise the
        // second round would count no winner.
        std::vector<std::unique_ptr<InstanceChannel>> channels;
        // Built before the threads start, so that the claims race and not the constructors.
        for (int i = 0; i < kClaimants; ++i) channels.push_back(std::make_unique<InstanceChannel>(temp.folder()));
        std::vector<InstanceClaim> results(kClaimants);
        // Holds the threads back until the sixteenth has arrived, which makes the claims overlap.
        std::latch start(kClaimants);
        std::vector<std::thread> threads;
        for (int i = 0; i < kClaimants; ++i) {
            // The index is captured by value because the loop goes on changing it. Each thread
            // writes its own element of results, so no lock is needed, and join() comes before the
            // reading.
            threads.emplace_back([&, i] {
                start.arrive_and_wait();
                results[i] = channels[i]->claim(false);
            });
        }
        for (auto& thread : threads) thread.join();
        int claimed = 0;
        for (InstanceClaim result : results) {
            // A claimant left Unguarded is neither winner nor loser, and the count below would not
            // reveal it.
            EXPECT_NE(result, InstanceClaim::Unguarded);
            claimed += result == InstanceClaim::Claimed;
        }
        ASSERT_EQ(claimed, 1) << "round " << round;
    }
}

#ifndef _WIN32
TEST(InstanceChannel, AHolderKilledOutrightLeavesTheClaimToTheNext) {
    test::TempProgramFolder temp;
    // Lets the parent wait until the child has made its claim, instead of guessing with a delay.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        InstanceChannel channel(temp.folder());
        // The outcome travels as one byte, since a failed expectation in the child would not show
        // in the parent's test result.
        const char answer = channel.claim(false) == InstanceClaim::Claimed ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // Keeps the channel alive and the child out of the remaining tests. The loop is there
        // because pause() returns after a handled signal.
        for (;;) pause();
    }
    // With the parent's own write end open, read() would block forever if the child died without
    // answering; closed, it returns 0 and the assertion fails.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    ASSERT_EQ(answer, 'y');
    EXPECT_EQ(InstanceChannel(temp.folder()).claim(false), InstanceClaim::OtherRuns);

    // SIGKILL: no destructor runs, the socket file stays behind.
    kill(holder, SIGKILL);
    // kill() does not wait for the death. Once waitpid() returns, the child's descriptors are
    // closed and its lock is gone, so the next claim does not race with it.
    waitpid(holder, nullptr, 0);
    InstanceChannel next(temp.folder());
    ASSERT_EQ(next.claim(false), InstanceClaim::Claimed);
    // A request that arrives shows that the new holder really listens at the address, despite the
    // socket file left there.
    EXPECT_EQ(InstanceChannel(temp.folder()).claim(true), InstanceClaim::OtherRuns);
    EXPECT_TRUE(next.takeActivationRequests());
}

TEST(InstanceChannel, ARequestIsRetriedWhileTheHolderIsNotYetListening) {
    test::TempProgramFolder temp;
    InstanceChannel asking(temp.folder());
    // A holder caught between taking the lock and listening.
    const int lock = open(asking.lockFile().c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lock, 0);
    // Held until the end of the test, so the claim below meets a taken lock. LOCK_NB makes a
    // conflict fail at once instead of blocking.
    ASSERT_EQ(flock(lock, LOCK_EX | LOCK_NB), 0);
    const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The structure is zeroed and its last byte is left alone, so the path stays terminated.
    std::strncpy(address.sun_path, asking.address().c_str(), sizeof address.sun_path - 1);
    // bind() fails if the path already exists.
    unlink(address.sun_path);
    // Bound but not listening: a connection is refused until listen() is called in the thread.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    std::string received;
    std::thread holder([&] {
        // The claim below gets this time to run into the refusal, so it has to try again to
        // succeed.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::listen(listener, 1);
        pollfd incoming{listener, POLLIN, 0};
        // The limit lets the thread end, and join() return, even if no client comes; received then
        // stays empty and the check fails.
        if (poll(&incoming, 1, 5000) <= 0) return;
        const int client = accept(listener, nullptr, nullptr);
        char buffer[32] = {};
        pollfd data{client, POLLIN, 0};
        if (poll(&data, 1, 5000) > 0 && read(client, buffer, sizeof buffer - 1) > 0) received = buffer;
        close(client);
    });
    EXPECT_EQ(asking.claim(true), InstanceClaim::OtherRuns);
    // The thread writes received, so it may be read only after this.
    holder.join();
    EXPECT_EQ(received, "activate\n");
    close(listener);
    unlink(address.sun_path);
    close(lock);
}

#endif

TEST(InstanceChannel, TheFileOfTheNextStartIsHandedOverWithItsRequest) {
    test::TempProgramFolder temp;
    InstanceChannel holder(temp.folder());
    ASSERT_EQ(holder.claim(false), InstanceClaim::Claimed);
    // One character over the limit. In the last case "/" and two of these make 2 *
    // kMaxHandedOverPath + 3 characters, of which the holder is to see the first
    // kMaxHandedOverPath, marked as unusable.
    const std::string tooLong(kMaxHandedOverPath + 1, 'a');
    const struct {
        const char* name;
        std::string file;
        // What the holder should see; nullopt when the request carries no file, which differs from
        // a file that is unusable.
        std::optional<std::string> received;
        bool unusable;
    } cases[] = {
        {"no file", "", std::nullopt, false},
        {"a path", "/home/u/My Song.mml", "/home/u/My Song.mml", false},
        {"a line break is kept for the receiver to judge", "/tmp/a\nb.mml", "/tmp/a\nb.mml", false},
        {"the longest path", std::string(kMaxHandedOverPath, 'b'), std::string(kMaxHandedOverPath, 'b'), false},
        {"a path too long", "/" + tooLong + tooLong, "/" + std::string(kMaxHandedOverPath - 1, 'a'), true},
    };
    for (const auto& c : cases) {
        InstanceChannel next(temp.folder());
        // Has to come before claim(true), which sends the request.
        next.setHandOver(c.file);
        EXPECT_EQ(next.claim(true), InstanceClaim::OtherRuns) << c.name;
        const std::vector<InstanceRequest> requests = holder.takeRequests();
        // The holder is emptied in every case, so a request left over from an earlier one would
        // show here.
        ASSERT_EQ(requests.size(), 1u) << c.name;
        EXPECT_TRUE(requests[0].activate) << c.name;
        EXPECT_EQ(requests[0].file, c.received) << c.name;
        EXPECT_EQ(requests[0].fileUnusable, c.unusable) << c.name;
    }
}

#ifndef _WIN32
// A client that writes raw bytes to the holder, as another program could.
void sendRaw(const std::string& address, const std::string& bytes) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un target{};
    target.sun_family = AF_UNIX;
    std::strncpy(target.sun_path, address.c_str(), sizeof target.sun_path - 1);
    // A failed assertion leaves this helper but not the calling test, which then fails on its own
    // counts.
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target), 0);
    // Without MSG_NOSIGNAL a closed peer would raise SIGPIPE and end the whole test program.
    ASSERT_EQ(send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL), static_cast<ssize_t>(bytes.size()));
    shutdown(fd, SHUT_WR);
    close(fd);
}

TEST(InstanceChannel, RequestsThatAreNoPathsAreMarkedAndStrangersIgnored) {
    test::TempProgramFolder temp;
    InstanceChannel holder(temp.folder());
    ASSERT_EQ(holder.claim(false), InstanceClaim::Claimed);
    // The explicit length carries the zero byte into the string; without it the text would stop at
    // /tmp/a, an ordinary path.
    sendRaw(holder.address(), std::string("activate\nfile\n/tmp/a\0b", 23));
    // Announcing a file and naming none is unusable, unlike the bare request below, which
    // announces none.
    sendRaw(holder.address(), "activate\nfile\n");
    sendRaw(holder.address(), "hello");  // not a request
    sendRaw(holder.address(), "activate\n");
    const std::vector<InstanceRequest> requests = holder.takeRequests();
    // Four messages were sent and "hello" is dropped without a trace, so index 2 is the bare
    // request.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_TRUE(requests[0].fileUnusable);
    EXPECT_TRUE(requests[1].fileUnusable);
    EXPECT_EQ(requests[2].file, std::nullopt);
    EXPECT_FALSE(requests[2].fileUnusable);
}
#endif

#ifdef _WIN32
TEST(InstanceChannel, EverySpellingOfTheFolderIsTheSameInstance) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("Übung\\");
    // The folder has to exist before the spellings are built, because shortPathName() gives an
    // empty string for a missing entry.
    std::filesystem::create_directories(toFsPath(folder));
    const std::string bare = folder.substr(0, folder.size() - 1);
    InstanceChannel holder(folder);
    ASSERT_EQ(holder.claim(false), InstanceClaim::Claimed);
    const std::string spellings[] = {
        toLowerAscii(folder),
        toUpperAscii(folder),
        std::string(1, toLowerAscii(folder[0])) + folder.substr(1),  // the drive letter as typed
        bare,
        temp.folder() + "übung\\",  // the file system's case folding goes beyond ASCII
        temp.folder() + ".\\x\\..\\Übung\\",
        shortPathName(folder),
    };
    for (const std::string& spelling : spellings) {
        ASSERT_FALSE(spelling.empty());
        EXPECT_EQ(InstanceChannel(spelling).claim(false), InstanceClaim::OtherRuns) << spelling;
    }
    // The holder still runs in the subfolder, so a shared beginning of the path must not count as
    // the same folder.
    EXPECT_EQ(InstanceChannel(temp.folder()).claim(false), InstanceClaim::Claimed) << "the folder above is another";
}
#endif

}  // namespace
}  // namespace kirvo::platform
