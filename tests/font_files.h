// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What the window's tests compare the font files the window writes and
// reads with.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <span>

#include "generation/quorvane.h"

namespace quorvane {

// The 12-pixel font built into the program, as the window writes it.
inline QByteArray builtInFontBytes()
{
    const std::span<const std::byte> bytes = Font::builtInBytes();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size()));
}

// The whole file, or nothing when it cannot be read.
inline QByteArray contentsOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace quorvane
