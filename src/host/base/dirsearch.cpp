// Directory search over "directory/pattern", one entry per call. The pattern
// is "*" for every entry or a plain name for that entry alone. Names that
// begin with a dot are the host's hidden entries and are never found, except
// "." and "..", which are directories. An entry's attributes follow symbolic
// links; an entry that cannot be examined (a dangling link, say) is passed
// over. A search handle is an index into a small table of open searches.
#include "host/base/base.h"
#include "host/base/filestatus.h"
#include "host/base/syscalls.h"

#include <climits>
#include <cerrno>
#include <cstring>
#include <mutex>

namespace {

struct Search {
    DIR* dir;                // the open directory; null for an unused slot
    bool everything;         // the pattern was "*"
    char name[NAME_MAX + 1]; // the plain name sought otherwise
    ULONG attributes;        // FILE_DIRECTORY: directories are found too
};

// The program keeps one search open at a time; a few spare slots suffice.
constexpr int maxSearches = 16;
// Handles start above HDIR_CREATE and the host's own handle 1.
constexpr HDIR firstHandle = 2;

Search searches[maxSearches];
std::mutex searchLock;

Search* searchOf(HDIR hdir) {
    if (hdir < firstHandle || hdir >= firstHandle + maxSearches)
        return nullptr;
    Search* search = &searches[hdir - firstHandle];
    return search->dir ? search : nullptr;
}

bool isHidden(const char* name) {
    return name[0] == '.' && std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0;
}

// Reads on to the next entry the search wants and fills the buffer with it.
APIRET nextEntry(Search* search, FILEFINDBUF3* found) {
    for (;;) {
        errno = 0;
        struct dirent* entry = sysReaddir(search->dir);
        if (!entry)
            return errno ? errno : ERROR_NO_MORE_FILES;
        const char* name = entry->d_name;
        if (isHidden(name) || (!search->everything && std::strcmp(name, search->name) != 0))
            continue;
        struct stat st;
        if (sysFstatat(dirfd(search->dir), name, &st, 0) != 0)
            continue;
        if (S_ISDIR(st.st_mode) && !(search->attributes & FILE_DIRECTORY))
            continue;
        FILESTATUS3 status;
        hostFillStatus(st, &status);
        found->oNextEntryOffset = 0;
        found->fdateCreation = status.fdateCreation;
        found->ftimeCreation = status.ftimeCreation;
        found->fdateLastAccess = status.fdateLastAccess;
        found->ftimeLastAccess = status.ftimeLastAccess;
        found->fdateLastWrite = status.fdateLastWrite;
        found->ftimeLastWrite = status.ftimeLastWrite;
        found->cbFile = status.cbFile;
        found->cbFileAlloc = status.cbFileAlloc;
        found->attrFile = status.attrFile;
        size_t length = std::strlen(name);
        found->cchName = static_cast<BYTE>(length);
        std::memcpy(found->achName, name, length + 1);
        return NO_ERROR;
    }
}

// Splits "directory/pattern" into the search and the directory to open.
APIRET splitSearch(PCSZ wanted, Search* search, char* directory) {
    size_t length = std::strlen(wanted);
    if (length >= PATH_MAX)
        return ENAMETOOLONG;
    const char* slash = std::strrchr(wanted, '/');
    const char* pattern = slash ? slash + 1 : wanted;
    if (std::strlen(pattern) > NAME_MAX)
        return ENAMETOOLONG;
    if (!slash) {
        std::strcpy(directory, ".");
    } else {
        size_t keep = slash == wanted ? 1 : static_cast<size_t>(slash - wanted); // "/x" searches "/"
        std::memcpy(directory, wanted, keep);
        directory[keep] = '\0';
    }
    search->everything = std::strcmp(pattern, "*") == 0;
    std::strcpy(search->name, pattern);
    return NO_ERROR;
}

} // namespace

APIRET DosFindFirst(PCSZ pszFileSpec, HDIR* phdir, ULONG flAttribute, PVOID pfindbuf,
                    ULONG cbBuf, ULONG* pcFileNames, ULONG ulInfoLevel) {
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (!pszFileSpec || !phdir || !pcFileNames)
        return ERROR_INVALID_PARAMETER;
    if (!pfindbuf || cbBuf < sizeof(FILEFINDBUF3))
        return ERROR_BUFFER_OVERFLOW;
    *pcFileNames = 0;
    Search search = {};
    search.attributes = flAttribute;
    char directory[PATH_MAX];
    if (APIRET rc = splitSearch(pszFileSpec, &search, directory))
        return rc;

    std::lock_guard<std::mutex> hold(searchLock);
    // A handle already open is reused for the new search.
    HDIR handle = *phdir;
    Search* slot = nullptr;
    if (handle == HDIR_CREATE) {
        for (int i = 0; !slot && i < maxSearches; i++) {
            if (!searches[i].dir) {
                slot = &searches[i];
                handle = firstHandle + i;
            }
        }
        if (!slot)
            return ERROR_NO_MORE_SEARCH_HANDLES;
    } else {
        slot = searchOf(handle);
        if (!slot)
            return ERROR_INVALID_HANDLE;
        sysClosedir(slot->dir);
        slot->dir = nullptr;
    }

    search.dir = sysOpendir(directory);
    if (!search.dir)
        return errno;
    APIRET rc = nextEntry(&search, static_cast<FILEFINDBUF3*>(pfindbuf));
    if (rc != NO_ERROR) {
        // A search that found nothing holds no handle.
        sysClosedir(search.dir);
        return rc;
    }
    *slot = search;
    *phdir = handle;
    *pcFileNames = 1;
    return NO_ERROR;
}

APIRET DosFindNext(HDIR hDir, PVOID pfindbuf, ULONG cbfindbuf, ULONG* pcFilenames) {
    if (!pcFilenames)
        return ERROR_INVALID_PARAMETER;
    if (!pfindbuf || cbfindbuf < sizeof(FILEFINDBUF3))
        return ERROR_BUFFER_OVERFLOW;
    *pcFilenames = 0;
    Search* search;
    {
        std::lock_guard<std::mutex> hold(searchLock);
        search = searchOf(hDir);
    }
    if (!search)
        return ERROR_INVALID_HANDLE;
    APIRET rc = nextEntry(search, static_cast<FILEFINDBUF3*>(pfindbuf));
    if (rc == NO_ERROR)
        *pcFilenames = 1;
    return rc;
}

APIRET DosFindClose(HDIR hDir) {
    std::lock_guard<std::mutex> hold(searchLock);
    Search* search = searchOf(hDir);
    if (!search)
        return ERROR_INVALID_HANDLE;
    // closedir frees the stream even when it reports an error.
    int result = sysClosedir(search->dir);
    search->dir = nullptr;
    return result == 0 ? NO_ERROR : errno;
}
