// SPDX-License-Identifier: GPL-2.0-or-later
// Provisioning of the pixel font: the file beside the program, what is drawn
// with in each case, and the registration with Qt's font database.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>

#include "generation/quorvane.h"
#include "tests/art_of.h"
#include "tests/font_files.h"
#include "ui/provision.h"

using quorvane::ProvisionedFont;

namespace {

// Where the font drawn with came from, as the user can tell.
enum class FontOrigin {
    File,                // the file in the place, written now or found there: no notice
    EmbeddedBesideFile,  // the file there is no usable font; it is left alone
    EmbeddedInMemory,    // no file could be written: nothing is in the place
};

FontOrigin originOf(const ProvisionedFont& font)
{
    if (font.notice.isEmpty())
        return FontOrigin::File;
    // A link in the place counts even when it leads nowhere.
    const QFileInfo place(font.path);
    return place.exists() || place.isSymLink() ? FontOrigin::EmbeddedBesideFile : FontOrigin::EmbeddedInMemory;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// Puts the file's modification time well in the past, so that any rewrite
// shows however quickly it follows.
bool backdate(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite) &&
           file.setFileTime(QDateTime(QDate(2001, 1, 1), QTime(12, 0)), QFileDevice::FileModificationTime);
}

QString embeddedFamily()
{
    return QString::fromStdString(quorvane::Font::builtIn().familyName());
}

// The art of a text drawn with the provisioned font.
std::string artOf(quorvane::Font& font, std::string_view text)
{
    return quorvane::textArt(font, text, "#", ".");
}

}  // namespace

class ProvisionTest : public QObject {
    Q_OBJECT

private:
    std::optional<QTemporaryDir> folder_;  // a new program folder for every test
    QString folder() const { return folder_->path(); }
    QString path() const { return folder_->filePath(QStringLiteral("FZfixel12.ttf")); }

private slots:
    void init() { QVERIFY(folder_.emplace().isValid()); }
    void cleanup() { folder_.reset(); }

    void firstStartWritesTheBuiltInFont()
    {
        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QCOMPARE(originOf(font), FontOrigin::File);
        QCOMPARE(font.path, path());
        QCOMPARE(quorvane::contentsOf(path()), quorvane::builtInFontBytes());
        // The temporary file has been renamed into place, not left beside it.
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden), QStringList{"FZfixel12.ttf"});
        QCOMPARE(font.registration.families(), QStringList{embeddedFamily()});
        QCOMPARE(QString::fromStdString(font.font.familyName()), embeddedFamily());
        QVERIFY(font.notice.isEmpty());
    }

    void laterStartsLeaveTheFileAlone()
    {
        quorvane::provisionPixelFont(path());
        QVERIFY(backdate(path()));
        const QDateTime written = QFileInfo(path()).lastModified();

        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QCOMPARE(originOf(font), FontOrigin::File);
        QCOMPARE(QFileInfo(path()).lastModified(), written);
        QCOMPARE(quorvane::contentsOf(path()), quorvane::builtInFontBytes());
    }

    void anotherFontInThePlaceIsDrawnWith()
    {
        QVERIFY(QFile::copy(QStringLiteral(QUORVANE_OTHER_FONT), path()));
        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QCOMPARE(originOf(font), FontOrigin::File);
        QCOMPARE(font.registration.families(), QStringList{"DejaVu Sans"});
        QCOMPARE(quorvane::contentsOf(path()), quorvane::contentsOf(QStringLiteral(QUORVANE_OTHER_FONT)));

        quorvane::Font builtIn = quorvane::Font::builtIn();
        quorvane::Font other = quorvane::Font::fromFile(QUORVANE_OTHER_FONT);
        const std::string drawn = artOf(font.font, "Ag");
        QCOMPARE(drawn, artOf(other, "Ag"));
        QVERIFY(drawn != artOf(builtIn, "Ag"));
    }

    // The built-in font with another name, in its last bytes: as long as
    // the built-in font and alike but for that, it is still the file's font
    // that is drawn with and registered.
    void fileAlikeTheBuiltInFontButItsNameIsDrawnWith()
    {
        const auto utf16 = [](const char* text) {
            const QString name = QString::fromLatin1(text);
            QByteArray bytes;
            for (const QChar c : name)
                bytes.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
            return bytes;
        };
        const QString builtInName = embeddedFamily();
        QCOMPARE(builtInName, QStringLiteral("Quorvane Pixel 12"));
        QByteArray renamed = quorvane::builtInFontBytes();
        renamed.replace(utf16("Quorvane Pixel 12"), utf16("Quorvane Pixel 21"));
        QCOMPARE(renamed.size(), quorvane::builtInFontBytes().size());
        QVERIFY(writeFile(path(), renamed));

        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QCOMPARE(originOf(font), FontOrigin::File);
        QCOMPARE(font.registration.families(), QStringList{"Quorvane Pixel 21"});
        QCOMPARE(font.font.familyName(), std::string("Quorvane Pixel 21"));
    }

    // Registration left for later leaves the built-in font alone, which Qt
    // always takes; a font from a file is registered at once, since Qt's
    // refusal of it would mean the built-in font instead.
    void builtInFontMayBeRegisteredLater()
    {
        const struct {
            const char* name;
            QByteArray contents;  // empty: no file in the place
            QString family;
        } cases[] = {
            {"no file yet", {}, embeddedFamily()},
            {"the built-in font", quorvane::builtInFontBytes(), embeddedFamily()},
            {"no font", "not a font\n", embeddedFamily()},
            {"another font", quorvane::contentsOf(QStringLiteral(QUORVANE_OTHER_FONT)), QStringLiteral("DejaVu Sans")},
        };
        for (const auto& c : cases) {
            QFile::remove(path());
            if (!c.contents.isEmpty())
                QVERIFY(writeFile(path(), c.contents));
            ProvisionedFont font = quorvane::provisionPixelFont(path(), quorvane::BuiltInRegistration::Later);
            const bool builtIn = c.family == embeddedFamily();
            QVERIFY2(font.registration.registered() != builtIn, c.name);
            QVERIFY2(QFontDatabase::families().contains(c.family) != builtIn, c.name);
            quorvane::registerWithQt(font);
            QVERIFY2(font.registration.families() == QStringList{c.family}, c.name);
        }
    }

    // What is in the place is no font: the built-in one is drawn with and
    // registered from memory, and the file stays as the user left it.
    void unusableFileFallsBackToTheBuiltInFont_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("text") << QByteArray("not a font\n");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated font") << quorvane::builtInFontBytes().left(4096);
        QTest::newRow("font cut at 1.2 MB") << quorvane::builtInFontBytes().left(1200 * 1000);
        QTest::newRow("em of 0 units") << quorvane::contentsOf(QStringLiteral(QUORVANE_TEST_FONTS "/no-head.otf"));
    }
    void unusableFileFallsBackToTheBuiltInFont()
    {
        QFETCH(QByteArray, contents);
        QVERIFY(writeFile(path(), contents));
        QVERIFY(backdate(path()));
        const QDateTime written = QFileInfo(path()).lastModified();

        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QCOMPARE(originOf(font), FontOrigin::EmbeddedBesideFile);
        QCOMPARE(QString::fromStdString(font.font.familyName()), embeddedFamily());
        QCOMPARE(font.registration.families(), QStringList{embeddedFamily()});
        QCOMPARE(quorvane::contentsOf(path()), contents);
        QCOMPARE(QFileInfo(path()).lastModified(), written);
        QVERIFY(font.notice.contains(path()));
        QVERIFY(!font.notice.contains(QLatin1Char('\n')));
    }

    // Running as root ignores permission bits, so the folder is made
    // unwritable another way: it lies under a regular file.
    void unwritableFolderFallsBackToMemory()
    {
        QVERIFY(writeFile(folder_->filePath(QStringLiteral("plain-file")), "x"));
        const QString unwritable = folder_->filePath(QStringLiteral("plain-file/bin/FZfixel12.ttf"));

        ProvisionedFont font = quorvane::provisionPixelFont(unwritable);
        QCOMPARE(originOf(font), FontOrigin::EmbeddedInMemory);
        QCOMPARE(QString::fromStdString(font.font.familyName()), embeddedFamily());
        QCOMPARE(font.registration.families(), QStringList{embeddedFamily()});
        QVERIFY(!QFileInfo::exists(font.path));
        QVERIFY(font.notice.contains(font.path));
        QVERIFY(!font.notice.contains(QLatin1Char('\n')));
    }

    // A full disk, made without mount privileges: a file size limit for the
    // process fails writes past it the same way (EFBIG instead of ENOSPC),
    // after a first write that stops short.
    void fullDiskGivesTheSystemsReason()
    {
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto savedSignal = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = saved;
        limited.rlim_cur = 64 * 1024;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &limited), 0);
        ProvisionedFont font = quorvane::provisionPixelFont(path());
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, savedSignal);

        QCOMPARE(originOf(font), FontOrigin::EmbeddedInMemory);
        QCOMPARE(QString::fromStdString(font.font.familyName()), embeddedFamily());
        QVERIFY2(font.notice.contains(QString::fromLocal8Bit(std::strerror(EFBIG))), qPrintable(font.notice));
        QCOMPARE(QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System), QStringList());
    }

    // Whatever is in the place and is no usable font is left as it is, even
    // a link that leads nowhere yet; a link to a font is drawn with.
    void specialFilesInThePlace()
    {
        QTemporaryDir elsewhere;
        QVERIFY(elsewhere.isValid());
        const QString nowhere = elsewhere.filePath(QStringLiteral("FZfixel12.ttf"));
        const struct {
            const char* name;
            QString linkTarget;  // empty: a FIFO
            FontOrigin origin;
        } cases[] = {
            {"dangling link", nowhere, FontOrigin::EmbeddedBesideFile},
            {"link to itself", path(), FontOrigin::EmbeddedBesideFile},
            {"link to /dev/zero", QStringLiteral("/dev/zero"), FontOrigin::EmbeddedBesideFile},
            {"FIFO", QString(), FontOrigin::EmbeddedBesideFile},
            {"link to a font", QStringLiteral(QUORVANE_OTHER_FONT), FontOrigin::File},
        };
        for (const auto& c : cases) {
            QFile::remove(path());
            if (c.linkTarget.isEmpty())
                QCOMPARE(::mkfifo(QFile::encodeName(path()).constData(), 0600), 0);
            else
                QVERIFY(QFile::link(c.linkTarget, path()));

            ProvisionedFont font = quorvane::provisionPixelFont(path());
            QVERIFY2(originOf(font) == c.origin, c.name);
            if (c.origin == FontOrigin::File) {
                QCOMPARE(font.registration.families(), QStringList{"DejaVu Sans"});
                continue;
            }
            QCOMPARE(QString::fromStdString(font.font.familyName()), embeddedFamily());
            QVERIFY2(font.notice.contains(path()), c.name);
            QVERIFY(!font.notice.contains(QLatin1Char('\n')));
            QCOMPARE(QFileInfo(path()).symLinkTarget().isEmpty(), c.linkTarget.isEmpty());
            QCOMPARE(QDir(folder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                     QStringList{"FZfixel12.ttf"});
        }
        QVERIFY(!QFileInfo::exists(nowhere));
        QCOMPARE(QDir(elsewhere.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void releaseWithdrawsTheRegistration()
    {
        QVERIFY(!QFontDatabase::families().contains(embeddedFamily()));
        ProvisionedFont font = quorvane::provisionPixelFont(path());
        QVERIFY(QFontDatabase::families().contains(embeddedFamily()));

        quorvane::FontRegistration moved = std::move(font.registration);
        QVERIFY(!font.registration.registered());
        QVERIFY(QFontDatabase::families().contains(embeddedFamily()));
        moved.release();
        QVERIFY(!moved.registered());
        QVERIFY(!QFontDatabase::families().contains(embeddedFamily()));
        QVERIFY(QFileInfo::exists(path()));
    }
};

QTEST_MAIN(ProvisionTest)
#include "provision_test.moc"
