// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The headers of generation/ and font/ that include this one are the
// library's internals, free to change with it: programs include
// generation/quorvane.h alone. The library, its build tools and its tests
// define QUORVANE_INTERNALS.
#ifndef QUORVANE_INTERNALS
#error "an internal header of the Quorvane library: include generation/quorvane.h instead"
#endif
