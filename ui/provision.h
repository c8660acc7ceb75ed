// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <utility>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "generation/quorvane.h"

namespace quorvane {

// Withdraws a font registered with Qt's application font database when it
// goes, so that the font is registered exactly as long as its owner lives.
class FontRegistration {
public:
    FontRegistration() = default;
    explicit FontRegistration(int id) : id_(id) {}
    FontRegistration(FontRegistration&& other) noexcept : id_(std::exchange(other.id_, -1)) {}
    FontRegistration& operator=(FontRegistration&& other) noexcept;
    ~FontRegistration() { release(); }

    bool registered() const { return id_ != -1; }
    // The families the registered font declares (none when not registered).
    QStringList families() const;
    void release();

private:
    int id_ = -1;
};

struct ProvisionedFont {
    // The font file's bytes, read once: the font draws from them and Qt
    // holds them, so they outlive both (members go in reverse order).
    QByteArray bytes;
    Font font;                      // to draw with
    FontRegistration registration;  // the same font, for Qt's own text drawing
    QString path;                   // where the font file is or was to be
    // One line for standard error when the built-in font is drawn with
    // instead of the file; empty when the file is.
    QString notice;
};

// When Qt's registration of the built-in font may follow: a font from a
// file is registered at once, as Qt's refusal of it means the built-in
// font instead, but Qt always takes the built-in font, so that registering
// it decides nothing and may wait until it is needed.
enum class BuiltInRegistration {
    Now,
    Later,  // registerWithQt() does it
};

// Where the window keeps its pixel font file. In an installation or a build
// tree, `setting` (a path taken from `programFolder`, or an absolute one)
// names the copy in the data folder, which is taken when that folder
// exists; a program copied on its own into a folder keeps FZfixel12.ttf
// beside itself.
QString pixelFontPath(const QString& programFolder, const QString& setting);

// Makes the pixel font usable: writes the built-in font to `path` unless a
// file is already there, reads that file whole into memory, registers the
// bytes with Qt and opens them for drawing, so that nothing done to the
// file afterwards reaches the running program. A file that is there is
// taken as it is, so a user may put another pixel font in its place. Whenever the file cannot be
// used or written, the built-in font is registered and drawn with instead —
// never some substitute font. A program that opens its installed font has
// no other to fall back on when that is the file: FontError then. Needs a
// QGuiApplication.
ProvisionedFont provisionPixelFont(const QString& path, BuiltInRegistration registration = BuiltInRegistration::Now);

// Registers the font with Qt's font database unless it is registered.
void registerWithQt(ProvisionedFont& font);

}  // namespace quorvane
