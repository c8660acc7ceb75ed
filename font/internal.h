// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The headers of generation/ and font/ that include this one are the
// library's internals, free to change with it: programs include
// generation/quorvane.h alone. The build gives programs no path to them;
// this refuses them to a program built against the source tree. The
// library, its build tools and its tests define QUORVANE_INTERNALS. It
// lives in font/, the bottom layer, which every internal header can reach.
#ifndef QUORVANE_INTERNALS
#error "an internal header of the Quorvane library: include generation/quorvane.h instead"
#endif
