// SPDX-License-Identifier: GPL-2.0-or-later
/* Preloaded into quorvane-cli by its tests: FreeType as it is, except that
   opening a font from memory fails as when FreeType runs out of memory,
   from the Nth opening in the process on, N given by
   QUORVANE_FACES_FAILING_FROM. Every handle on a font opens one: the
   command's first, then one for each thread that draws beside it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdatomic.h>
#include <stdlib.h>

#include <ft2build.h>
#include FT_FREETYPE_H

FT_Error FT_New_Memory_Face(FT_Library library, const FT_Byte* bytes, FT_Long size, FT_Long index, FT_Face* face)
{
    static atomic_long opened;
    const char* from = getenv("QUORVANE_FACES_FAILING_FROM");
    if (from && atomic_fetch_add(&opened, 1) + 1 >= atol(from))
        return FT_Err_Out_Of_Memory;
    FT_Error (*open)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*) =
        (FT_Error(*)(FT_Library, const FT_Byte*, FT_Long, FT_Long, FT_Face*))dlsym(RTLD_NEXT, "FT_New_Memory_Face");
    return open(library, bytes, size, index, face);
}
