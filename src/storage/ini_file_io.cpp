/*
 * Reads files whole and replaces them through a temporary file made beside them. A write goes
 * through writeTargetOf, which follows links and refuses what cannot be written, and then
 * replaceTarget, which takes that WriteTarget, clears leftovers and renames the new content into
 * place. temporarySuffix and parseTemporaryName must agree on the name format, since the name is
 * how a later write recognises a leftover and learns its writer's process id.
 */
#include "storage/ini_file_io.h"

#include <cerrno>
#include <cstdio>
#include <random>
#include <system_error>
#include <vector>

#include "platform/file_read.h"
#include "platform/fs_path.h"
#include "platform/text.h"

namespace kirvo::ini {
namespace {

// As the kernel limits a chain of links.
constexpr int kMaxLinkHops = 40;
constexpr int kTemporaryNameAttempts = 100;

bool isDigit(char c) { return c >= '0' && c <= '9'; }
// Lower case only, to match the %016llx in temporarySuffix.
bool isHexDigit(char c) { return isDigit(c) || (c >= 'a' && c <= 'f'); }

// Whether a regular file (links not followed) was last changed at least age ago.
bool isOlderThan(const fs::path& path, fs::file_time_type::duration age) {
    std::error_code error;
    // last_write_time follows links, so a link is turned away first. Failures give false here and
    // below, which keeps the file.
    if (!fs::is_regular_file(fs::symlink_status(path, error))) return false;
    const auto changed = fs::last_write_time(path, error);
    return !error && fs::file_time_type::clock::now() - changed >= age;
}

}  // namespace

FileResult readFile(const fs::path& path, FileBytes& bytes) {
    return platform::readRegularFile(path, bytes.data_, bytes.size_);
}

bool resolveLinks(const fs::path& path, fs::path& target) {
    target = path;
    for (int hop = 0; hop < kMaxLinkHops; ++hop) {
        std::error_code error;
        const fs::file_status status = fs::symlink_status(target, error);
        // A missing path counts as resolved, so a link to a file not yet created yields the path
        // to create.
        if (!fs::is_symlink(status)) return !error || status.type() == fs::file_type::not_found;
        const fs::path link = fs::read_symlink(target, error);
        if (error) return false;
        target = link.is_absolute() ? link : target.parent_path() / link;
    }
    // Reached only when every pass found another link, which is how a loop ends.
    return false;
}

std::string temporarySuffix(std::uint64_t pid, std::uint64_t token) {
    // Sixteen digits and the terminating null. Process 42 with token 255 gives
    // ".~42-00000000000000ff.tmp".
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(token));
    return ".~" + std::to_string(pid) + "-" + hex + ".tmp";
}

TemporaryName parseTemporaryName(std::string_view fileName, std::string_view targetName) {
    constexpr std::string_view kOpen = ".~", kClose = ".tmp";
    // At least one character must stand between the markers, which also keeps the subtraction
    // below from wrapping. For "a.ini" the shortest match has 5 + 2 + 4 + 1 = 12 characters, as in
    // "a.ini.~7.tmp".
    if (fileName.size() < targetName.size() + kOpen.size() + kClose.size() + 1) return {};
    if (!startsWithNoCase(fileName, targetName) || !endsWithNoCase(fileName, kClose)) return {};
    std::string_view middle = fileName.substr(targetName.size());
    if (!middle.starts_with(kOpen)) return {};
    middle = middle.substr(kOpen.size(), middle.size() - kOpen.size() - kClose.size());

    std::size_t digits = 0;
    std::uint64_t pid = 0;
    for (; digits < middle.size() && isDigit(middle[digits]); ++digits) {
        // Nineteen digits always fit in 64 bits, a twentieth might overflow.
        if (digits == 19) return {};  // beyond any process id
        pid = pid * 10 + static_cast<std::uint64_t>(middle[digits] - '0');
    }
    if (digits == 0) return {};
    // Digits alone are the pattern without a lock; the number is not passed on as a process id.
    if (digits == middle.size()) return {TemporaryKind::Unlocked, 0};
    const std::string_view token = middle.substr(digits);
    // A dash and exactly 16 hex digits.
    if (token.size() != 17 || token[0] != '-') return {};
    for (const char c : token.substr(1)) {
        if (!isHexDigit(c)) return {};
    }
    return {TemporaryKind::Locked, pid};
}

std::unique_ptr<platform::HeldFile> createTemporaryBeside(const fs::path& target, std::error_code& error) {
    static std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < kTemporaryNameAttempts; ++attempt) {
        fs::path path = target;
        // Appends to the file name itself, so the temporary shares the target's folder and the
        // rename stays within it.
        path += temporarySuffix(platform::currentProcessId(), random());
        platform::HeldFile::Creation created = platform::HeldFile::create(path);
        // Only a name already taken is worth another token; any other outcome, success included,
        // ends the loop.
        if (created.outcome == platform::HeldFile::Outcome::Exists) continue;
        error = created.error;
        return std::move(created.file);
    }
    error = std::make_error_code(std::errc::file_exists);
    return nullptr;
}

void removeStaleTemporaries(const fs::path& target) {
    // A bare file name has an empty parent path, which cannot be listed.
    const fs::path folder = target.has_parent_path() ? target.parent_path() : fs::path(".");
    const std::string targetName = platform::fromFsPath(target.filename());
    std::vector<std::pair<fs::path, TemporaryName>> found;  // collected first: no removal while listing
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error)) {
        const TemporaryName name = parseTemporaryName(platform::fromFsPath(entry->path().filename()), targetName);
        if (name.kind != TemporaryKind::None) found.emplace_back(entry->path(), name);
    }
    for (const auto& [path, name] : found) {
        if (name.kind == TemporaryKind::Locked) {
            platform::removeIfAbandoned(path, name.pid);
        } else if (isOlderThan(path, kUnlockedTemporaryAge)) {
            // A failed removal is ignored: the file stays for a later write to try again.
            fs::remove(path, error);
        }
    }
}

FileResult replaceAtomically(const fs::path& target, std::string_view content, bool targetExists,
                              Durability durability) {
    std::error_code error;
    const auto temporary = createTemporaryBeside(target, error);
    if (!temporary) return error;
    const bool durable = durability == Durability::Durable;
    // Each early return destroys the temporary before any rename, so the target keeps its old
    // content.
    if (FileResult written = temporary->write(content); !written) return written;
    if (durable) {
        if (FileResult flushed = temporary->flush(); !flushed) return flushed;
    }
    return temporary->renameOver(target, targetExists, durable);
}

FileResult writeTargetOf(const fs::path& file, WriteTarget& target) {
    if (!resolveLinks(file, target.path)) return std::make_error_code(std::errc::too_many_symbolic_link_levels);
    std::error_code error;
    const fs::file_status status = fs::status(target.path, error);
    target.exists = fs::exists(status);
    // A missing target is no failure: exists stays false and the write creates the file.
    if (error && status.type() != fs::file_type::not_found) return error;
    if (!target.exists) return {};
    if (fs::is_directory(status)) return FileResult::ofErrno(EISDIR);
    if (!fs::is_regular_file(status)) return make_error_code(FileFailure::NotARegularFile);
    // One write bit of any class is enough. The check is needed because a rename depends on the
    // folder's permissions, not on those of the file it replaces.
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    if ((status.permissions() & kWrite) == fs::perms::none) return FileResult::ofErrno(EACCES);
    return {};
}

FileResult replaceTarget(const WriteTarget& target, std::string_view content, Durability durability) {
    removeStaleTemporaries(target.path);
    return replaceAtomically(target.path, content, target.exists, durability);
}

}  // namespace kirvo::ini
