// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>
#include <QSizeF>
#include <QStringList>

namespace quorvane {

// The pixel size at which the result view draws art `emsWide` ems wide and
// `designSize` lines tall (the font's em in font pixels) in `room`, in
// logical pixels, on a screen of `scale` device pixels a logical pixel: the
// largest at which each font pixel is a whole number of device pixels, so
// that every cell shows exactly as the font has it, not resampled to grey.
// Where no such size fits — a scale of 1.25 (Qt's pixel sizes are whole
// logical pixels), or the widest art at a scale of 1 — the largest at
// which each cell is a whole number of device pixels wide, so that every
// cell of a symbol looks alike; failing that too, the largest that fits.
int artPixelSize(QSizeF room, qreal emsWide, qreal scale, int designSize);

// The width of the widest of `lines` in ems of `font`.
qreal emsWide(const QStringList& lines, const QFont& font);

}  // namespace quorvane
