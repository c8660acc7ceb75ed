// SPDX-License-Identifier: GPL-2.0-or-later
/* Preloaded into quorvane-cli by its tests: the disks it writes fill up as
   QUORVANE_FULL_DISK says, around the -o file named in QUORVANE_FULL_FILE.
     file        the file's disk has no room beyond the blocks the file has:
                 reserving room (fallocate) fails with ENOSPC, and so does a
                 write past the file's size at the start;
     unreserved  the same on a file system that reserves no room: fallocate
                 fails with EOPNOTSUPP;
     staging     the file's disk has room, but every other file the command
                 writes (its staged art, a copy of the old bytes) is on a
                 full one: writes fail with ENOSPC;
     signal      nothing fails, but SIGTERM comes with the first write to
                 the file, as from a user who runs out of patience. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdbool.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/uio.h>
#include <unistd.h>

static const char* mode(void)
{
    const char* named = getenv("QUORVANE_FULL_DISK");
    return named ? named : "";
}

static bool modeIs(const char* name)
{
    return strcmp(mode(), name) == 0;
}

// The file as it was when first looked at: its identity and size.
static struct stat* fileAtStart(void)
{
    static struct stat file;
    static bool read = false, found = false;
    if (!read) {
        read = true;
        const char* path = getenv("QUORVANE_FULL_FILE");
        found = path && stat(path, &file) == 0;
    }
    return found ? &file : NULL;
}

static bool isTheFile(int descriptor)
{
    struct stat open, *file = fileAtStart();
    return file && fstat(descriptor, &open) == 0 && open.st_dev == file->st_dev && open.st_ino == file->st_ino;
}

// Whether the descriptor is one of the files the command made elsewhere.
static bool isAnotherFile(int descriptor)
{
    struct stat open;
    return descriptor > STDERR_FILENO && fstat(descriptor, &open) == 0 && S_ISREG(open.st_mode) &&
           !isTheFile(descriptor);
}

// How many of `size` bytes the write may put down before the disk is full;
// -1 when it may put down all of them.
static ssize_t roomFor(int descriptor, size_t size)
{
    if (modeIs("staging"))
        return isAnotherFile(descriptor) ? 0 : -1;
    if (!(modeIs("file") || modeIs("unreserved")) || !isTheFile(descriptor))
        return -1;
    const off_t at = lseek(descriptor, 0, SEEK_CUR);
    const off_t room = fileAtStart()->st_size - (at < 0 ? 0 : at);
    return room >= (off_t)size ? -1 : room < 0 ? 0 : (ssize_t)room;
}

static void signalAtFirstWrite(int descriptor)
{
    static bool sent = false;
    if (modeIs("signal") && !sent && isTheFile(descriptor)) {
        sent = true;
        kill(getpid(), SIGTERM);
    }
}

ssize_t write(int descriptor, const void* bytes, size_t size)
{
    ssize_t (*real)(int, const void*, size_t) = (ssize_t(*)(int, const void*, size_t))dlsym(RTLD_NEXT, "write");
    signalAtFirstWrite(descriptor);
    const ssize_t room = roomFor(descriptor, size);
    if (room == 0 && size > 0) {
        errno = ENOSPC;
        return -1;
    }
    return real(descriptor, bytes, room < 0 ? size : (size_t)room);
}

ssize_t writev(int descriptor, const struct iovec* pieces, int count)
{
    ssize_t (*real)(int, const struct iovec*, int) =
        (ssize_t(*)(int, const struct iovec*, int))dlsym(RTLD_NEXT, "writev");
    size_t size = 0;
    for (int i = 0; i < count; ++i)
        size += pieces[i].iov_len;
    // The command stages its art through writev, and writes the file
    // itself with write.
    if (size > 0 && modeIs("staging") && isAnotherFile(descriptor)) {
        errno = ENOSPC;
        return -1;
    }
    return real(descriptor, pieces, count);
}

static int reserve(int descriptor, int flags, off_t offset, off_t length, const char* name)
{
    if ((modeIs("file") || modeIs("unreserved")) && isTheFile(descriptor)) {
        errno = modeIs("file") ? ENOSPC : EOPNOTSUPP;
        return -1;
    }
    int (*real)(int, int, off_t, off_t) = (int (*)(int, int, off_t, off_t))dlsym(RTLD_NEXT, name);
    return real(descriptor, flags, offset, length);
}

int fallocate(int descriptor, int flags, off_t offset, off_t length)
{
    return reserve(descriptor, flags, offset, length, "fallocate");
}

int fallocate64(int descriptor, int flags, off_t offset, off_t length)
{
    return reserve(descriptor, flags, offset, length, "fallocate64");
}
