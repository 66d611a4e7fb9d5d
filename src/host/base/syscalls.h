// The one table through which the base services make every POSIX call that
// can fail. Each entry holds the call's name and the function now used for
// it; a test puts a failing stand-in in its place by name and restores them
// all afterwards, so every error path of the layer can be walked.
//
// A stand-in has the signature of the sys* procedure of the same name below.
// Entries are swapped without a lock: do it only while no other thread is
// inside the base services.
#pragma once

#include <dirent.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <sys/types.h>

using HostSyscall = void (*)();

// Puts fn in place of the named call; false when no entry has that name.
bool hostSetSyscallPointer(const char* name, HostSyscall fn);
template <typename Fn>
bool hostSetSyscall(const char* name, Fn* fn) {
    return hostSetSyscallPointer(name, reinterpret_cast<HostSyscall>(fn));
}
// Puts the real call back into every entry.
void hostResetSyscalls();

// What the base services call; each goes through its entry of the table.
void* sysMmap(void* addr, size_t length, int prot, int flags, int fd, off_t offset);
int sysMunmap(void* addr, size_t length);
int sysMprotect(void* addr, size_t length, int prot);
int sysMadvise(void* addr, size_t length, int advice);
int sysOpen(const char* path, int flags, mode_t mode);
int sysOpenat(int dirfd, const char* path, int flags, mode_t mode);
int sysFcntl(int fd, int cmd, int arg);
int sysFstat(int fd, struct stat* st);
int sysFtruncate(int fd, off_t length);
ssize_t sysRead(int fd, void* buffer, size_t count);
ssize_t sysWrite(int fd, const void* buffer, size_t count);
int sysClose(int fd);
int sysStat(const char* path, struct stat* st);
int sysFstatat(int dirfd, const char* name, struct stat* st, int flags);
DIR* sysOpendir(const char* path);
struct dirent* sysReaddir(DIR* dir);
int sysClosedir(DIR* dir);
char* sysGetcwd(char* buffer, size_t size);
int sysRename(const char* from, const char* to);
int sysUnlink(const char* path);
// buffer holds size bytes; the result is not NUL-terminated.
ssize_t sysReadlink(const char* path, char* buffer, size_t size);
int sysFchmod(int fd, mode_t mode);
int sysFchown(int fd, uid_t owner, gid_t group);
int sysFlock(int fd, int operation);
// Returns 0 or an error number (it does not set errno).
int sysPosixFallocate(int fd, off_t offset, off_t length);
// resolved holds PATH_MAX bytes.
char* sysRealpath(const char* path, char* resolved);
int sysPoll(struct pollfd* fds, nfds_t count, int timeout);
int sysPthreadCreate(pthread_t* thread, const pthread_attr_t* attr, void* (*entry)(void*),
                     void* argument);
