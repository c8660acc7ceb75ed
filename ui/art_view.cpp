// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/art_view.h"

#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace quorvane {

namespace {

bool isWhole(qreal value)
{
    // Far below any step between two scales a screen is set to.
    constexpr qreal Tolerance = 1e-6;
    return std::abs(value - std::round(value)) < Tolerance;
}

}  // namespace

int artPixelSize(QSizeF room, qreal emsWide, qreal scale, int designSize)
{
    const qreal widthLimit = emsWide > 0 ? room.width() / emsWide : std::numeric_limits<qreal>::max();
    const int largest = std::max(1, static_cast<int>(std::floor(std::min(widthLimit, room.height() / designSize))));
    // Each font pixel on whole screen pixels, else each cell at least, so
    // that every cell of a symbol looks alike.
    for (const int pixelsPerStep : {designSize, 1})
        for (int size = largest; size > 0; --size)
            if (isWhole(size * scale / pixelsPerStep))
                return size;
    return largest;
}

qreal emsWide(const QStringList& lines, const QFont& font)
{
    const QFontMetricsF metrics(font);
    qreal widest = 0;
    for (const QString& line : lines)
        widest = std::max(widest, metrics.horizontalAdvance(line));
    return widest / font.pixelSize();
}

}  // namespace quorvane
