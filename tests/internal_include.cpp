// SPDX-License-Identifier: GPL-2.0-or-later
// Compiled by the test suite without QUORVANE_INTERNALS, as a program is:
// including an internal header of the library must fail, naming the public
// one.
#include "generation/banners.h"
