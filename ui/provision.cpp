// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/provision.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QSaveFile>

#include <algorithm>
#include <cstring>

namespace quorvane {

FontRegistration& FontRegistration::operator=(FontRegistration&& other) noexcept
{
    if (this != &other) {
        release();
        id_ = std::exchange(other.id_, -1);
    }
    return *this;
}

QStringList FontRegistration::families() const
{
    return registered() ? QFontDatabase::applicationFontFamilies(id_) : QStringList();
}

void FontRegistration::release()
{
    if (registered())
        QFontDatabase::removeApplicationFont(std::exchange(id_, -1));
}

namespace {

QByteArray embeddedFontBytes()
{
    const std::span<const std::byte> bytes = Font::builtInBytes();
    // The bytes live as long as the program, so Qt may read them in place.
    return QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()));
}

// Writes through a temporary file in the same folder that is renamed into
// place at the end, so that a crash or a full disk never leaves a truncated
// font behind for later starts to pick up. Gives the reason of a failure.
QString writeAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // A write that stops short (the disk filled up) sets no error; only the
    // next one, which writes nothing, gives the system's reason.
    for (qsizetype written = 0; written < bytes.size();) {
        const qint64 count = file.write(bytes.constData() + written, bytes.size() - written);
        if (count <= 0)
            return file.errorString();
        written += count;
    }
    if (!file.commit())
        return file.errorString();
    return {};
}

// The built-in font, drawn with and registered from the program's own
// copy of its bytes; `notice` says why when the file is not drawn with.
ProvisionedFont builtInFont(const QString& path, const QString& notice, BuiltInRegistration registration)
{
    ProvisionedFont font{embeddedFontBytes(), Font::builtIn(), {}, path, notice};
    if (registration == BuiltInRegistration::Now)
        registerWithQt(font);
    return font;
}

// The largest font file taken, as the command takes: far above any pixel
// font, yet a bound on what a wrong file can cost.
constexpr qint64 LargestFontFile = qint64{64} << 20;

// Only a regular file is opened: opening a FIFO would wait for a writer,
// and a device may never end.
void openFontFile(QFile& file)
{
    if (!QFileInfo(file.fileName()).isFile())
        throw FontError("不是普通文件");
    if (!file.open(QIODevice::ReadOnly))
        throw FontError(file.errorString().toStdString());
    if (file.size() > LargestFontFile)
        throw FontError("超过 64 MiB，不是可用的字体");
}

void throwOnReadError(const QFile& file)
{
    if (file.error() != QFileDevice::NoError)
        throw FontError(file.errorString().toStdString());
}

// Whether the file holds the built-in font byte for byte, as it does once
// the window has written it. Compared a piece at a time, which costs the
// start far less than a copy of the whole file in fresh memory.
bool holdsBuiltInFont(QFile& file)
{
    const std::span<const std::byte> builtIn = Font::builtInBytes();
    if (file.size() != static_cast<qint64>(builtIn.size()))
        return false;
    constexpr qint64 PieceSize = 64 * 1024;
    QByteArray piece(PieceSize, Qt::Uninitialized);
    for (std::span<const std::byte> rest = builtIn; !rest.empty();) {
        const qint64 count = file.read(piece.data(), std::min(PieceSize, static_cast<qint64>(rest.size())));
        throwOnReadError(file);
        if (count <= 0 || std::memcmp(piece.constData(), rest.data(), static_cast<std::size_t>(count)) != 0)
            return false;
        rest = rest.subspan(static_cast<std::size_t>(count));
    }
    // A file that grew meanwhile holds more than the built-in font.
    return file.atEnd();
}

// The whole file in memory.
QByteArray readFontFile(QFile& file)
{
    file.seek(0);
    QByteArray bytes = file.readAll();
    throwOnReadError(file);
    return bytes;
}

std::span<const std::byte> asBytes(const QByteArray& bytes)
{
    return std::as_bytes(std::span(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

// Draws with the file's bytes and registers them; throws FontError when
// either FreeType or Qt cannot take them as a font. Qt is handed the bytes,
// not the path: given a path, it would map the file when it first draws.
// A file that holds the built-in font is drawn from the program's own
// copy of those bytes, which its cell table was measured from.
ProvisionedFont provisionFromFile(const QString& path, BuiltInRegistration builtInRegistration)
{
    QFile file(path);
    openFontFile(file);
    if (holdsBuiltInFont(file))
        return builtInFont(path, {}, builtInRegistration);
    QByteArray bytes = readFontFile(file);
    Font font = Font::fromBytes(asBytes(bytes));
    FontRegistration registration(QFontDatabase::addApplicationFontFromData(bytes));
    if (!registration.registered())
        throw FontError("Qt 的字体数据库不接受这个文件");
    return {std::move(bytes), std::move(font), std::move(registration), path, {}};
}

}  // namespace

QString pixelFontPath(const QString& programFolder, const QString& setting)
{
    const QDir folder(programFolder);
    const QString configured = QDir::cleanPath(folder.filePath(setting));
    if (QFileInfo(configured).dir().exists())
        return configured;
    return folder.filePath(QStringLiteral("FZfixel12.ttf"));
}

ProvisionedFont provisionPixelFont(const QString& path, BuiltInRegistration registration)
{
    // A symbolic link is a file in the place even when it leads nowhere:
    // writing through it would put the font wherever it points.
    const QFileInfo place(path);
    if (!place.exists() && !place.isSymLink()) {
        const QString failure = writeAtomically(path, embeddedFontBytes());
        if (!failure.isEmpty())
            return builtInFont(path, QStringLiteral("无法写入字体文件 %1（%2），改用内置字体。").arg(path, failure),
                               registration);
    }
    try {
        return provisionFromFile(path, registration);
    } catch (const FontError& error) {
        return builtInFont(path,
                           QStringLiteral("字体文件 %1 不可用（%2），改用内置字体。")
                               .arg(path, QString::fromStdString(error.what())),
                           registration);
    }
}

void registerWithQt(ProvisionedFont& font)
{
    if (!font.registration.registered())
        font.registration = FontRegistration(QFontDatabase::addApplicationFontFromData(font.bytes));
}

}  // namespace quorvane
