// SPDX-License-Identifier: GPL-2.0-or-later
/* Preloaded into quorvane-cli by its tests: libpng as it is, except that
   finishing a picture fails the way libpng reports any error, after the
   picture's rows have gone to the file. */
#include <png.h>

void png_write_end(png_structp png, png_infop info)
{
    (void)info;
    png_error(png, "refused by the test");
}
