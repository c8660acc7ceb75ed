// SPDX-License-Identifier: GPL-2.0-or-later
/* Preloaded into quorvane-cli by its tests: FreeType and threads as they
   are, except that from the Nth call in the process on, opening a font from
   memory fails as when FreeType runs out of memory (N in
   QUORVANE_FACES_FAILING_FROM), or starting a thread fails as when no more
   tasks are allowed (N in QUORVANE_THREADS_FAILING_FROM). Every handle on a
   font opens one: the command's first, then one for each thread that draws
   beside it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <pthread.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

// Counts a call; whether it is one that should fail.
static bool failing(atomic_long* calls, const char* variable)
{
    const char* from = getenv(variable);
    return from && atomic_fetch_add(calls, 1) + 1 >= atol(from);
}

FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte* bytes, FT_Long size, FT_Long index, FT_Face* face)
{
    static atomic_long calls;
    if (failing(&calls, "QUORVANE_FACES_FAILING_FROM"))
        return FT_Err_Out_Of_Memory;
    FT_Error (*open)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*) =
        (FT_Error(*)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*))dlsym(RTLD_NEXT, "FT_New_Memory_Face");
    return open(library, bytes, size, index, face);
}

int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*start)(void*), void* argument)
{
    static atomic_long calls;
    if (failing(&calls, "QUORVANE_THREADS_FAILING_FROM"))
        return EAGAIN;
    int (*create)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*) =
        (int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*))dlsym(RTLD_NEXT, "pthread_create");
    return create(thread, attributes, start, argument);
}
