// SPDX-License-Identifier: GPL-2.0-or-later
// Compiled as a layer's own code is, including a header of a layer that it
// must not reach: the header is not found (see tests/CMakeLists.txt).
#include QUORVANE_UNREACHABLE_HEADER
