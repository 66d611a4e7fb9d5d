// The walk: each folder present on either side is listed on both sides,
// its names are merged (folders first, then the rest, each by name), and
// one row is appended per name; folders are entered at once, so the table
// comes out in the order a list shows it. A folder is listed before its
// row is appended, so a folder that cannot be read is known as such when
// its row appears.
//
// Symbolic links are followed: a link to a file is that file, a link to a
// folder that folder, as `git difftool -d` hands over its trees. A link
// that leads nowhere, or to a folder that holds it (a loop, which would
// never end), is compared by its text instead. Every folder's identity is
// kept for the path down to it, so no loop is entered.
#include "folders/folderwalk.h"

#include "host/base/syscalls.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

namespace {

// Paths are built in buffers with room for a longest path plus one more
// name, so that the overflow is found by its length, never written past.
constexpr uint32_t pathRoom = PATH_MAX + NAME_MAX + 2;

constexpr const char* versionControlNames[] = {".git", ".hg", ".svn"};

struct Entry {
    uint32_t name;      // offset of its NUL-terminated name in the listing's names
    FolderSide side;    // what it is
    int64_t linkLength; // for a symbolic link, the length of its text
    dev_t device;       // identity of what it leads to
    ino_t inode;
    bool measured;      // side, device and inode are known (a plain file is measured later)
};

struct Listing {
    std::vector<Entry> entries;
    std::vector<char> names;
    dev_t device; // the listed folder's identity
    ino_t inode;
    int32_t reason; // errno when the folder could not be listed; 0 when it was
};

struct Identity {
    dev_t device;
    ino_t inode;
};

struct Walk {
    FolderComparison* comparison;
    char full[2][pathRoom]; // each side's path of the folder being walked
    uint32_t fullLength[2];
    char relative[pathRoom]; // its path under the top folders
    uint32_t relativeLength;
    std::vector<Identity> above[2]; // each side's folders from the top down to the one being walked
    char linkText[2][PATH_MAX];     // the texts of two links being compared
    bool tableFull;
};

struct Pair {
    const Entry* entry[2]; // null for the side that has no such name
    const char* name;
};

void describe(const struct stat& status, Entry* entry)
{
    FolderSide& side = entry->side;
    side.modified = nanosecondsOf(status.st_mtim);
    entry->device = status.st_dev;
    entry->inode = status.st_ino;
    if (S_ISREG(status.st_mode)) {
        side.kind = KIND_FILE;
        side.size = status.st_size;
    } else if (S_ISDIR(status.st_mode)) {
        side.kind = KIND_FOLDER;
    } else {
        side.kind = KIND_OTHER;
    }
}

bool isVersionControl(const char* name)
{
    for (const char* controlled : versionControlNames)
        if (std::strcmp(name, controlled) == 0)
            return true;
    return false;
}

// Measures one name found in the folder open as fd. Returns false for a
// name that went away since it was listed.
bool measure(int fd, const char* name, Entry* entry)
{
    struct stat status;
    if (sysFstatat(fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        if (errno == ENOENT)
            return false;
        entry->side.kind = KIND_UNKNOWN;
        entry->side.reason = errno;
        return true;
    }
    if (!S_ISLNK(status.st_mode)) {
        describe(status, entry);
        return true;
    }
    entry->linkLength = status.st_size;
    struct stat target;
    if (sysFstatat(fd, name, &target, 0) == 0) {
        describe(target, entry);
        entry->side.viaLink = 1;
    } else {
        entry->side.kind = KIND_LINK;
        entry->side.size = status.st_size;
        entry->side.modified = nanosecondsOf(status.st_mtim);
    }
    return true;
}

void listFolder(const char* path, ULONG options, Listing* listing)
{
    listing->reason = 0;
    DIR* folder = sysOpendir(path);
    if (!folder) {
        listing->reason = errno;
        return;
    }
    const int fd = dirfd(folder);
    struct stat status;
    if (sysFstat(fd, &status) != 0) {
        listing->reason = errno;
        sysClosedir(folder);
        return;
    }
    listing->device = status.st_dev;
    listing->inode = status.st_ino;
    for (;;) {
        errno = 0;
        const struct dirent* found = sysReaddir(folder);
        if (!found) {
            listing->reason = errno;
            break;
        }
        const char* name = found->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
            continue;
        if (!(options & FOLDERS_ALL) && isVersionControl(name))
            continue;
        Entry entry{};
        // A plain file is measured by whoever needs it: for a pair of
        // files, the comparing thread that opens both anyway; so the walk
        // makes no status call for most entries.
        if (found->d_type == DT_REG) {
            entry.side.kind = KIND_FILE;
        } else if (measure(fd, name, &entry)) {
            entry.measured = true;
        } else {
            continue;
        }
        entry.name = uint32_t(listing->names.size());
        listing->names.insert(listing->names.end(), name, name + std::strlen(name) + 1);
        listing->entries.push_back(entry);
    }
    sysClosedir(folder);
}

bool isAbove(const std::vector<Identity>& above, const Entry& entry)
{
    for (const Identity& folder : above)
        if (folder.device == entry.device && folder.inode == entry.inode)
            return true;
    return false;
}

// A folder entry that is one of the folders above it (itself included) is
// not entered: a link is compared by its text, anything else (a bind
// mount) cannot be read. Done before the names are ordered, so that such a
// link takes its place among the files.
void breakLoops(Listing* listing, const std::vector<Identity>& above)
{
    for (Entry& entry : listing->entries) {
        if (entry.side.kind != KIND_FOLDER || !isAbove(above, entry))
            continue;
        if (entry.side.viaLink) {
            entry.side.kind = KIND_LINK;
            entry.side.size = entry.linkLength;
        } else {
            entry.side.reason = REASON_LOOP;
        }
    }
}

// Appends name to a path buffer; false when the result is too long for
// the system (the buffer still holds it whole).
bool appendName(char* path, uint32_t* length, const char* name)
{
    const size_t nameLength = std::strlen(name);
    uint32_t at = *length;
    if (at > 0 && path[at - 1] != '/')
        path[at++] = '/';
    std::memcpy(path + at, name, nameLength + 1);
    *length = at + uint32_t(nameLength);
    return *length < PATH_MAX;
}

// The merged names of both listings (either may be null): pairs of
// entries of one name, folders on either side first, each group by name.
std::vector<Pair> mergeListings(Listing* listings[2])
{
    std::vector<Pair> pairs;
    for (int side = 0; side < 2; ++side) {
        if (!listings[side])
            continue;
        const char* names = listings[side]->names.data();
        for (const Entry& entry : listings[side]->entries) {
            Pair pair{{nullptr, nullptr}, names + entry.name};
            pair.entry[side] = &entry;
            pairs.push_back(pair);
        }
    }
    auto isFolder = [](const Pair& pair) {
        return (pair.entry[0] && pair.entry[0]->side.kind == KIND_FOLDER) ||
               (pair.entry[1] && pair.entry[1]->side.kind == KIND_FOLDER);
    };
    std::sort(pairs.begin(), pairs.end(),
              [](const Pair& a, const Pair& b) { return std::strcmp(a.name, b.name) < 0; });
    // Names are unique on each side, so equal neighbours are one name on both.
    size_t kept = 0;
    for (size_t i = 0; i < pairs.size(); ++i) {
        if (kept > 0 && std::strcmp(pairs[kept - 1].name, pairs[i].name) == 0) {
            Pair& merged = pairs[kept - 1];
            for (int side = 0; side < 2; ++side)
                if (pairs[i].entry[side])
                    merged.entry[side] = pairs[i].entry[side];
            continue;
        }
        pairs[kept++] = pairs[i];
    }
    pairs.resize(kept);
    std::stable_partition(pairs.begin(), pairs.end(), isFolder);
    return pairs;
}

// Compares the texts of two symbolic links.
FolderState compareLinkTexts(Walk* walk, FolderSide sides[2])
{
    if (sides[0].size != sides[1].size)
        return STATE_CHANGED;
    for (int side = 0; side < 2; ++side) {
        const ssize_t got = sysReadlink(walk->full[side], walk->linkText[side], PATH_MAX);
        if (got < 0) {
            sides[side].reason = errno;
            return STATE_UNREADABLE;
        }
        if (got != sides[side].size)
            return STATE_CHANGED; // changed since it was measured
    }
    return std::memcmp(walk->linkText[0], walk->linkText[1], size_t(sides[0].size)) == 0 ? STATE_SAME
                                                                                          : STATE_CHANGED;
}

// The state of a row whose sides are known (a folder's after it was listed).
FolderState pairState(Walk* walk, const Pair& pair, FolderSide sides[2], bool* toCompare)
{
    *toCompare = false;
    const EntryKind a = sides[0].kind;
    const EntryKind b = sides[1].kind;
    if (sides[0].reason != 0 || sides[1].reason != 0)
        return STATE_UNREADABLE;
    if (a == KIND_NONE)
        return STATE_ONLY_B;
    if (b == KIND_NONE)
        return STATE_ONLY_A;
    if (a == KIND_FOLDER && b == KIND_FOLDER)
        return STATE_PENDING;
    if (a == KIND_FOLDER || b == KIND_FOLDER)
        return STATE_KIND_DIFFERS;
    if (a != b)
        return STATE_CHANGED;
    switch (a) {
    case KIND_FILE:
        if (pair.entry[0]->measured && pair.entry[1]->measured && sides[0].size != sides[1].size)
            return STATE_CHANGED;
        *toCompare = true;
        return STATE_PENDING;
    case KIND_LINK:
        return compareLinkTexts(walk, sides);
    default:
        sides[0].reason = sides[1].reason = REASON_NOT_REGULAR;
        return STATE_UNREADABLE;
    }
}

void walkFolder(Walk* walk, uint32_t parent, Listing* listings[2]);

// Appends the row of one pair, and for a folder everything in it.
void walkPair(Walk* walk, uint32_t parent, const Pair& pair)
{
    FolderComparison* comparison = walk->comparison;
    const uint32_t savedFull[2] = {walk->fullLength[0], walk->fullLength[1]};
    const uint32_t savedRelative = walk->relativeLength;
    appendName(walk->relative, &walk->relativeLength, pair.name);

    FolderSide sides[2] = {};
    const bool bothFiles = pair.entry[0] && pair.entry[1] && pair.entry[0]->side.kind == KIND_FILE &&
                           pair.entry[1]->side.kind == KIND_FILE;
    Listing inside[2];
    Listing* listings[2] = {nullptr, nullptr};
    for (int side = 0; side < 2; ++side) {
        const Entry* entry = pair.entry[side];
        if (!entry)
            continue;
        sides[side] = entry->side;
        if (!appendName(walk->full[side], &walk->fullLength[side], pair.name)) {
            sides[side].reason = ENAMETOOLONG;
            continue;
        }
        if (!entry->measured && !bothFiles) {
            Entry measured{};
            if (!measure(AT_FDCWD, walk->full[side], &measured)) {
                measured.side.kind = KIND_UNKNOWN; // gone since it was listed
                measured.side.reason = ENOENT;
            }
            sides[side] = measured.side;
        }
        if (sides[side].kind != KIND_FOLDER || sides[side].reason != 0)
            continue;
        listFolder(walk->full[side], comparison->options, &inside[side]);
        sides[side].reason = inside[side].reason;
        if (sides[side].reason == 0)
            listings[side] = &inside[side];
    }

    bool toCompare = false;
    const FolderState state = pairState(walk, pair, sides, &toCompare);
    if (state == STATE_UNREADABLE)
        listings[0] = listings[1] = nullptr;
    const bool entering = listings[0] || listings[1];
    const uint32_t row = appendRow(comparison, walk->relative, walk->relativeLength, parent, state, sides,
                                   toCompare, entering);
    if (row == noRow) {
        walk->tableFull = true;
    } else if (entering) {
        for (int side = 0; side < 2; ++side)
            if (listings[side])
                walk->above[side].push_back({listings[side]->device, listings[side]->inode});
        walkFolder(walk, row, listings);
        for (int side = 0; side < 2; ++side)
            if (listings[side])
                walk->above[side].pop_back();
        finishFolderRow(comparison, row, state == STATE_PENDING);
    }

    for (int side = 0; side < 2; ++side) {
        walk->fullLength[side] = savedFull[side];
        walk->full[side][savedFull[side]] = '\0';
    }
    walk->relativeLength = savedRelative;
    walk->relative[savedRelative] = '\0';
}

void walkFolder(Walk* walk, uint32_t parent, Listing* listings[2])
{
    FolderComparison* comparison = walk->comparison;
    for (int side = 0; side < 2; ++side)
        if (listings[side])
            breakLoops(listings[side], walk->above[side]);
    const std::vector<Pair> pairs = mergeListings(listings);
    for (const Pair& pair : pairs) {
        if (comparison->cancelled.load(std::memory_order_relaxed) || walk->tableFull)
            return;
        // What is appended so far goes to the comparing threads before the
        // walk goes down into a folder.
        const bool entering = (pair.entry[0] && pair.entry[0]->side.kind == KIND_FOLDER) ||
                              (pair.entry[1] && pair.entry[1]->side.kind == KIND_FOLDER);
        if (entering)
            publishRows(comparison);
        walkPair(walk, parent, pair);
    }
    publishRows(comparison);
    announceRows(comparison);
}

} // namespace

FolderResult walkFolders(FolderComparison* comparison)
{
    auto* walk = new (std::nothrow) Walk();
    if (!walk) {
        comparison->failure = ENOMEM;
        comparison->failedSide = 2;
        return FOLDERS_FAILED;
    }
    walk->comparison = comparison;
    Listing top[2];
    Listing* listings[2] = {&top[0], &top[1]};
    FolderResult result = FOLDERS_DONE;
    for (int side = 0; side < 2 && result == FOLDERS_DONE; ++side) {
        const char* root = comparison->root[side];
        walk->fullLength[side] = uint32_t(std::strlen(root));
        std::memcpy(walk->full[side], root, walk->fullLength[side] + 1);
        listFolder(root, comparison->options, &top[side]);
        if (top[side].reason != 0) {
            comparison->failure = top[side].reason;
            comparison->failedSide = uint8_t(side);
            result = FOLDERS_FAILED;
        }
        walk->above[side].push_back({top[side].device, top[side].inode});
    }
    if (result == FOLDERS_DONE) {
        walkFolder(walk, noRow, listings);
        if (walk->tableFull) {
            comparison->failure = ENOMEM;
            comparison->failedSide = 2;
            result = FOLDERS_FAILED;
        } else if (comparison->cancelled.load()) {
            result = FOLDERS_CANCELLED;
        }
    }
    delete walk;
    return result;
}
