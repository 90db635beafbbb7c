#include "platform/file_watch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>
#endif

#include "platform/fs_path.h"
#include "support/scoped_current_folder.h"
#include "support/temp_program_folder.h"

namespace kirvo::platform {
namespace {

namespace fs = std::filesystem;

// Only reached when an expected event never comes.
constexpr int kReadyWaitMs = 5000;

#ifdef _WIN32
const std::string kSong = "\xe6\x9b\xb2 1.mml";
#else
// Not UTF-8 at all: names are bytes here.
const std::string kSong = "\xe6\x9b\xb2 \xff.mml";
#endif

bool waitReady(const FileWatch& watch, int timeoutMs = kReadyWaitMs) {
#ifdef _WIN32
    return WaitForSingleObject(reinterpret_cast<HANDLE>(static_cast<INT_PTR>(watch.readyHandle())),
                               static_cast<DWORD>(timeoutMs)) == WAIT_OBJECT_0;
#else
    pollfd ready{static_cast<int>(watch.readyHandle()), POLLIN, 0};
    return poll(&ready, 1, timeoutMs) == 1;
#endif
}

// Takes events as they come until one concerns the file; false when the
// handle stays quiet.
bool reportedSoon(FileWatch& watch) {
    while (waitReady(watch)) {
        if (watch.takeEvents()) return true;
    }
    return false;
}

void writeBytes(const std::string& path, const std::string& bytes = "CDE\n") {
    std::ofstream out(toFsPath(path), std::ios::binary | std::ios::trunc);
    out << bytes;
}

void renameOver(const std::string& from, const std::string& to) { fs::rename(toFsPath(from), toFsPath(to)); }

void saveByRenaming(const std::string& target) {
    writeBytes(target + ".new");
    renameOver(target + ".new", target);
}

TEST(FileWatch, EachWayOfSavingIsReported) {
    struct Style {
        const char* name;
        // Each step is to be reported on its own.
        std::vector<std::function<void(const std::string&)>> steps;
    };
    const auto remove = [](const std::string& target) { fs::remove(toFsPath(target)); };
    const std::vector<Style> styles = {
        {"in place", {[](const std::string& target) { writeBytes(target); }}},
        {"renamed over", {saveByRenaming}},
        {"deleted and created", {remove, [](const std::string& target) { writeBytes(target); }}},
#ifndef _WIN32
        {"linked into place",
         {remove,
          [](const std::string& target) {
              writeBytes(target + ".new");
              ASSERT_EQ(link((target + ".new").c_str(), target.c_str()), 0);
          }}},
#endif
    };
    for (const Style& style : styles) {
        SCOPED_TRACE(style.name);
        test::TempProgramFolder temp;
        const std::string target = temp.writeFile(kSong, "old\n");
        FileWatch watch;
        ASSERT_TRUE(watch.watch(target));
        for (std::size_t step = 0; step < style.steps.size(); ++step) {
            SCOPED_TRACE(step);
            style.steps[step](target);
            EXPECT_TRUE(reportedSoon(watch));
        }
#ifndef _WIN32
        // Everything was taken.
        EXPECT_FALSE(watch.takeEvents());
#endif
    }
}

#ifndef _WIN32
// The way to a file that is awaited: a folder made, or renamed back, under the
// watched name is reported, so the caller can follow the path down.
TEST(FileWatch, AFolderComingToTheNameIsReported) {
    struct Case {
        const char* what;
        std::function<void(const std::string& awaited, const std::string& elsewhere)> arrive;
    };
    const Case cases[] = {
        {"made", [](const std::string& awaited, const std::string&) { fs::create_directory(toFsPath(awaited)); }},
        {"renamed back",
         [](const std::string& awaited, const std::string& elsewhere) {
             fs::create_directory(toFsPath(elsewhere));
             fs::rename(toFsPath(elsewhere), toFsPath(awaited));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempProgramFolder temp;
        const std::string awaited = temp.path("album");
        FileWatch watch;
        ASSERT_TRUE(watch.watch(awaited));
        c.arrive(awaited, temp.path("away"));
        EXPECT_TRUE(reportedSoon(watch));
        EXPECT_FALSE(watch.takeEvents());
    }
}
#endif

TEST(FileWatch, StopEndsTheWatchAndAnotherCanStart) {
    test::TempProgramFolder temp;
    const std::string target = temp.writeFile("song.mml", "old\n");
    FileWatch watch;
    EXPECT_EQ(watch.readyHandle(), -1);
    EXPECT_FALSE(watch.takeEvents());
    ASSERT_TRUE(watch.watch(target));
    EXPECT_NE(watch.readyHandle(), -1);
    watch.stop();
    EXPECT_EQ(watch.readyHandle(), -1);
    writeBytes(target);
    EXPECT_FALSE(watch.takeEvents());
    ASSERT_TRUE(watch.watch(target));
    writeBytes(target);
    EXPECT_TRUE(reportedSoon(watch));
}

// A failed watch also ends the one before it: the caller's file is no longer
// the one watched.
TEST(FileWatch, RefusesWhatItCannotWatch) {
    test::TempProgramFolder temp;
    const std::string good = temp.writeFile("song.mml", "");
    const std::string notAFolder = temp.writeFile("file.txt", "");
    const std::string paths[] = {
        "",
        temp.folder() + "missing/song.mml",
        notAFolder + "/song.mml",
        temp.folder(),  // no name
        temp.path(".."),
    };
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        FileWatch watch;
        ASSERT_TRUE(watch.watch(good));
        EXPECT_FALSE(watch.watch(path));
        EXPECT_EQ(watch.readyHandle(), -1);
    }
}

TEST(FileWatch, RelativePathsNameFilesOfTheCurrentFolder) {
    for (const char* relative : {"song.mml", "sub/song.mml"}) {
        SCOPED_TRACE(relative);
        test::TempProgramFolder temp;
        const std::string target = temp.writeFile(relative, "old\n");
        FileWatch watch;
        {
            test::ScopedCurrentFolder inTemp(toFsPath(temp.folder()));
            ASSERT_TRUE(watch.watch(relative));
        }
        // The folder was fixed when the watch began.
        saveByRenaming(target);
        EXPECT_TRUE(reportedSoon(watch));
    }
}

TEST(FileWatch, OtherNamesInTheFolderAreNotReported) {
    test::TempProgramFolder temp;
    const std::string target = temp.writeFile("song.mml", "old\n");
    FileWatch watch;
    ASSERT_TRUE(watch.watch(target));
    std::vector<std::string> others = {"song.mml.new", "song.mm", "ong.mml", "song.mmlx", "sub"};
#ifndef _WIN32
    others.push_back("SONG.MML");  // names differing in case only are other files here
#endif
    for (const std::string& other : others) {
        SCOPED_TRACE(other);
        const std::string path = temp.path(other);
        saveByRenaming(path);
        fs::remove(toFsPath(path));
        ASSERT_TRUE(waitReady(watch));
        EXPECT_FALSE(watch.takeEvents());
    }
    writeBytes(temp.path("sub/song.mml"));
    EXPECT_FALSE(watch.takeEvents());
    writeBytes(target);
    EXPECT_TRUE(reportedSoon(watch));
}

TEST(FileWatch, WatchingAnotherFileReplacesTheFirst) {
    struct Case {
        const char* name;
        const char* first;
        const char* second;
    };
    const Case cases[] = {
        {"same folder", "song.mml", "other.mml"},
        {"same name elsewhere", "a/song.mml", "b/song.mml"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempProgramFolder temp;
        const std::string first = temp.writeFile(c.first, "");
        const std::string second = temp.writeFile(c.second, "");
        FileWatch watch;
        ASSERT_TRUE(watch.watch(first));
        const long long handle = watch.readyHandle();
        ASSERT_TRUE(watch.watch(second));
        EXPECT_EQ(watch.readyHandle(), handle);  // the caller's notifier stays valid
        writeBytes(first);
        saveByRenaming(first);
        // POSIX has queued the events by now; Windows may deliver them
        // later, to the look below.
        EXPECT_FALSE(watch.takeEvents());
        writeBytes(second);
        EXPECT_TRUE(reportedSoon(watch));
    }
}

TEST(FileWatch, EventsLostToAFullQueueCountAsASave) {
#ifdef _WIN32
    const long long changes = 6000;  // more than one read of 64 KB holds
#else
    std::ifstream limitFile("/proc/sys/fs/inotify/max_queued_events");
    long long limit = 0;
    if (!(limitFile >> limit) || limit <= 0 || limit > (1 << 20)) GTEST_SKIP() << "queue limit unknown or too large";
    const long long changes = limit + 1;
#endif
    test::TempProgramFolder temp;
    const std::string target = temp.writeFile("song.mml", "old\n");
    FileWatch watch;
    ASSERT_TRUE(watch.watch(target));
    // Only other files change. Two names in turn, as an event is merged with
    // the one queued just before it when they are alike.
    const std::string others[] = {temp.path("a"), temp.path("b")};
    for (long long i = 0; i < changes; ++i) {
        std::ofstream out(toFsPath(others[i % 2]), std::ios::binary | std::ios::app);
        out << 'x';
    }
    EXPECT_TRUE(reportedSoon(watch));
    // and the watch goes on
    writeBytes(target);
    EXPECT_TRUE(reportedSoon(watch));
}

#ifndef _WIN32

TEST(FileWatch, AWriterIsReportedOnlyWhenItCloses) {
    for (const bool exists : {true, false}) {
        SCOPED_TRACE(exists ? "overwriting the file" : "creating it");
        test::TempProgramFolder temp;
        const std::string target = temp.path(kSong);
        if (exists) writeBytes(target, "old\n");
        FileWatch watch;
        ASSERT_TRUE(watch.watch(target));
        const int fd = open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        ASSERT_GE(fd, 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(write(fd, "CDE\n", 4), 4);
        // The kernel queues events before the call that caused them returns.
        EXPECT_FALSE(watch.takeEvents());
        close(fd);
        EXPECT_TRUE(reportedSoon(watch));
    }
}

TEST(FileWatch, WatchesFilesOfTheRootFolder) {
    FileWatch watch;
    EXPECT_TRUE(watch.watch("/kirvo-no-such-song.mml"));
    EXPECT_NE(watch.readyHandle(), -1);
}

TEST(FileWatch, SavesThroughASymbolicLinkAreReported) {
    test::TempProgramFolder temp;
    const std::string real = temp.writeFile("real/song.mml", "old\n");
    const std::string link = temp.path("link/" + kSong);
    ASSERT_EQ(symlink("../real/song.mml", link.c_str()), 0);
    FileWatch watch;
    ASSERT_TRUE(watch.watch(link));
    // An editor that writes through the link changes only the real file.
    writeBytes(link);
    EXPECT_TRUE(reportedSoon(watch));
    saveByRenaming(real);
    EXPECT_TRUE(reportedSoon(watch));
    // The link itself replaced.
    ASSERT_EQ(symlink("../real/song.mml", (link + ".new").c_str()), 0);
    renameOver(link + ".new", link);
    EXPECT_TRUE(reportedSoon(watch));
}

TEST(FileWatch, TheFolderGoingAwayIsReportedOnce) {
    test::TempProgramFolder temp;
    const std::string folder = temp.path("sub");
    fs::create_directory(toFsPath(folder));
    FileWatch watch;
    ASSERT_TRUE(watch.watch(folder + "/song.mml"));
    fs::remove(toFsPath(folder));
    EXPECT_TRUE(reportedSoon(watch));
    EXPECT_FALSE(watch.takeEvents());
    EXPECT_FALSE(waitReady(watch, 0));
}

// Many saves between two looks, as when the window is busy: one look takes
// them all and leaves the handle quiet.
TEST(FileWatch, ManySavesAreTakenInOneLook) {
    test::TempProgramFolder temp;
    const std::string target = temp.writeFile("song.mml", "old\n");
    FileWatch watch;
    ASSERT_TRUE(watch.watch(target));
    for (int i = 0; i < 500; ++i) saveByRenaming(target);
    EXPECT_TRUE(watch.takeEvents());
    EXPECT_FALSE(waitReady(watch, 0));
    EXPECT_FALSE(watch.takeEvents());
}

#endif  // !_WIN32

#ifdef __linux__
TEST(FileWatch, EverySaveIsReportedOnlyOnThisMachinesOwnFileSystems) {
    struct Case {
        std::uint64_t type;
        bool local;
    };
    const Case cases[] = {
        {0xEF53, true},       // ext2/3/4
        {0x01021994, true},   // tmpfs
        {0x794C7630, true},   // overlay
        {0x6969, false},      // NFS
        {0xFF534D42, false},  // CIFS
        {0x65735546, false},  // FUSE (sshfs)
    };
    for (const auto& c : cases) EXPECT_EQ(isLocalFileSystem(c.type), c.local) << std::hex << c.type;

    // The test's own folder is local; a stopped watch reports nothing.
    test::TempProgramFolder temp;
    FileWatch watch;
    ASSERT_TRUE(watch.watch(temp.writeFile("song.mml", "cde")));
    EXPECT_TRUE(watch.reportsEverySave());
    watch.stop();
    EXPECT_FALSE(watch.reportsEverySave());
}
#endif

}  // namespace
}  // namespace kirvo::platform
