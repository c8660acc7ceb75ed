// SPDX-License-Identifier: GPL-2.0-or-later
// The window, driven through its named controls as a user would: typing,
// clicking, the result view's popup menu, and the system clipboard.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QProcess>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QImage>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>
#include <QSet>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QSignalSpy>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

#include "generation/quorvane.h"
#include "tests/art_of.h"
#include "tests/font_files.h"
#include "ui/Unit1.h"
#include "ui/art_view.h"
#include "ui/help_address.h"
#include "ui/provision.h"
#include "ui/qt_translations.h"

namespace {

// Stands in for the desktop's launcher, xdg-open, on the PATH while it is
// alive: it notes the address it was given and ends with `status`.
class LauncherStub {
public:
    explicit LauncherStub(int status)
    {
        QFile script(folder_.filePath(QStringLiteral("xdg-open")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\nprintf '%s' \"$1\" >'%1'\nexit %2\n")
                         .arg(note(), QString::number(status))
                         .toUtf8());
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
        qputenv("PATH", QFile::encodeName(folder_.path()));
    }
    ~LauncherStub() { qputenv("PATH", path_); }

    QString note() const { return folder_.filePath(QStringLiteral("opened")); }
    QString opened() const
    {
        QFile file(note());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    QTemporaryDir folder_;
    QByteArray path_ = qgetenv("PATH");
};

// What is written to standard error while it lives, the descriptor
// itself, so that the writes of the code under test are taken whatever
// stream they use.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        QVERIFY(file_.open());
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        ::dup2(file_.handle(), STDERR_FILENO);
    }
    ~StandardErrorCapture() { restore(); }

    // Ends the capture and gives what was written.
    QString text()
    {
        restore();
        file_.seek(0);
        return QString::fromUtf8(file_.readAll());
    }

private:
    void restore()
    {
        if (saved_ == -1)
            return;
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(std::exchange(saved_, -1));
    }

    QTemporaryFile file_;
    int saved_ = -1;
};

// Chinese reaches a widget through an input method, which commits whole
// characters; ASCII is typed key by key.
void typeText(QWidget* widget, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClick(widget, c.toLatin1());
        } else {
            QInputMethodEvent commit;
            commit.setCommitString(c);
            QCoreApplication::sendEvent(widget, &commit);
        }
    }
}

// The text art the library makes of `text` with `symbol` and `font`, as the
// result view should show it.
QString artOf(const QString& text, const QString& symbol, quorvane::Font font,
              std::string_view blank = quorvane::BlankCell)
{
    QString lines = QString::fromStdString(quorvane::textArt(font, text.toStdString(), symbol.toStdString(), blank));
    lines.chop(1);  // the view has no line break after the last line
    return lines;
}

QString embeddedArtOf(const QString& text, const QString& symbol, std::string_view blank = quorvane::BlankCell)
{
    return artOf(text, symbol, quorvane::Font::builtIn(), blank);
}

// Whether Qt draws the text in the font, falling back to other faces as it
// does, with no face's .notdef glyph (glyph 0, a box) among its glyphs.
bool drawnWithOwnGlyphs(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    for (const QGlyphRun& run : layout.glyphRuns())
        if (run.glyphIndexes().contains(0))
            return false;
    return true;
}

const QString Generated = QStringLiteral("已生成!");
const QString EmptyInput = QStringLiteral("请输入要生成点阵的字符串！");
const QString TooLong = QStringLiteral("转换字符长度超出限制，请重试！");
const QString Copied = QStringLiteral("已复制到粘贴板!");

QUrl builtHelpAddress()
{
    return quorvane::resolveHelpAddress(QStringLiteral(QUORVANE_HELP_ADDRESS), QStringLiteral(QUORVANE_PROGRAM_FOLDER));
}

}  // namespace

class WindowTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir folder_;  // the program folder the window keeps its font in
    std::unique_ptr<TForm1> form_;

    template <typename T = QWidget>
    T* control(const char* name) const
    {
        T* found = form_->findChild<T*>(QLatin1String(name));
        if (!found)
            qFatal("no control %s", name);
        return found;
    }
    QString message() const { return control<QLineEdit>("stat1Panel2")->text(); }
    QString result() const { return control<QTextEdit>("redt2")->toPlainText(); }

    // Without a window manager on the virtual screen, nothing activates a
    // new window but the window itself. The help page is by default the one
    // beside the built program.
    void openWindow(const QString& fontFolder, const QUrl& helpAddress = builtHelpAddress())
    {
        form_ = std::make_unique<TForm1>(QDir(fontFolder).filePath(QStringLiteral("FZfixel12.ttf")), helpAddress);
        form_->show();
        form_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form_.get()));
        // Icon and pixel font follow the first drawing.
        QTRY_VERIFY(!form_->windowIcon().isNull());
    }
    void generate(const QString& text)
    {
        auto* edt1 = control<QLineEdit>("edt1");
        edt1->clear();
        typeText(edt1, text);
        QTest::mouseClick(control("btn1"), Qt::LeftButton);
    }
    // Right-clicks the result view and picks an item by its access key. The
    // click goes to the window, as from the X server, so that Qt turns it
    // into a context menu request.
    void pickFromPopupMenu(Qt::Key accessKey)
    {
        const QWidget* view = control<QTextEdit>("redt2")->viewport();
        QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, view->mapTo(form_.get(), QPoint(40, 20)));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        QCOMPARE(menu, control<QMenu>("pm1"));
        QStringList items;
        for (const QAction* action : menu->actions())
            items << action->text();
        QCOMPARE(items, (QStringList{QStringLiteral("复制&C"), QStringLiteral("复制竖排&V"), QStringLiteral("复制反色&I"),
                                     QStringLiteral("保存为图片&S…")}));
        QTest::keyClick(menu, accessKey);
        QTRY_VERIFY(!menu->isVisible());
    }
    void copyThroughPopupMenu() { pickFromPopupMenu(Qt::Key_C); }
    // Picks 保存为图片… and hands its file dialog, once open, to `answer`,
    // which closes it.
    void answerSaveDialog(const std::function<void(QFileDialog*)>& answer)
    {
        QTimer poll;
        bool answered = false;
        connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered)
                return;
            answered = true;
            answer(dialog);
        });
        poll.start(20);
        pickFromPopupMenu(Qt::Key_S);
        QTRY_VERIFY(answered);
        QTRY_VERIFY(!QApplication::activeModalWidget());
    }
    // Goes to the folder, picks the filter (a down-arrow in the file type
    // box for each step from the first), types the file's name over the one
    // offered and presses Enter.
    void saveThroughPopupMenu(const QString& folder, const QString& fileName, int filter = 0)
    {
        answerSaveDialog([&](QFileDialog* dialog) {
            dialog->setDirectory(folder);
            for (int i = 0; i < filter; ++i)
                QTest::keyClick(dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo")), Qt::Key_Down);
            auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            QTest::keyClick(name, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(name, fileName);
            // The completer's list of matching names would take the key.
            if (QWidget* completions = QApplication::activePopupWidget())
                completions->close();
            QTest::keyClick(name, Qt::Key_Return);
        });
    }

private slots:
    void init()
    {
        QVERIFY(folder_.isValid());
        openWindow(folder_.path());
    }
    void cleanup() { form_.reset(); }

    void controlsMatchTheForm_data();
    void controlsMatchTheForm();
    void windowIsFixedCentredAndCaptioned();
    void startsReadyForInput();
    void statusBarHasThreePanels();
    void tabOrderFollowsTheForm();

    void iconComesFromTheProgramsResources();

    void generatesTheArtOfTheInput();
    void enterInATextBoxGenerates_data();
    void enterInATextBoxGenerates();
    void pastedTextKeepsWhatIsDrawn_data();
    void pastedTextKeepsWhatIsDrawn();
    void typedSymbolIsUsedButNotAddedToThePresets();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void shiftF10OpensTheContextMenu_data();
    void shiftF10OpensTheContextMenu();
    void everyPresetIsDrawnAndLinesUp();
    void commandListsThePresetsOfTheList();
    void sixCharactersOfArtFillTwelveUnwrappedLines();
    void artPixelSizeFollowsTheScreensScale_data();
    void artPixelSizeFollowsTheScreensScale();
    void artInTheViewIsOnWholeScreenPixels();
    void namesCharactersTheFontLacks();
    void rejectionsKeepTheEarlierArt_data();
    void rejectionsKeepTheEarlierArt();
    void aSymbolTooLongIsRefusedAsTheCommandRefusesIt();
    void symbolSourceSwitchesWithoutLosingTexts();
    void emptyPresetEntryActsAsEmptyCustomSymbol();

    void copyWaitsForTextInTheView();
    void copiesTheWholeResultWhateverIsSelected();
    void copiesWhatTheUserTypedIntoTheResult();
    void helpOpensTheAddressShownInTheStatusBar();
    void helpThatFailsSaysWhereThePageIs_data();
    void helpThatFailsSaysWhereThePageIs();
    void helpPageMissingIsNotLaunched();
    void helpAddressResolvesFromTheProgramFolder_data();
    void helpAddressResolvesFromTheProgramFolder();
    void defaultHelpPageIsBesideTheBuiltProgram();

    void firstStartInAnEmptyFolderWritesTheFontBesideTheProgram();
    void laterStartsInThatFolderLeaveTheFontAlone();
    void withoutADisplaySaysSoAndPointsToTheCommand();
    void dataFolderBesideTheProgramsFolderHoldsTheFont();
    void drawsWithTheFontFileFoundInTheFolder();
    void keepsDrawingWhenTheFontFileChanges_data();
    void keepsDrawingWhenTheFontFileChanges();
    void closingTheWindowWithdrawsTheFont();

    void menuItemsDrawingAnewWaitForArt();
    void menuItemsTakeTheArtShown_data();
    void menuItemsTakeTheArtShown();
    void savesThePictureInTheFormatOfItsName_data();
    void savesThePictureInTheFormatOfItsName();
    void saveDialogOffersThePicturesFolderAndTheText_data();
    void saveDialogOffersThePicturesFolderAndTheText();
    void qtTextsFollowTheLocale_data();
    void qtTextsFollowTheLocale();
    void qtTextsOfTheWindowAreChineseInEveryLocale();
    void everyControlHasAnAccessibleName_data();
    void everyControlHasAnAccessibleName();
    void symbolListPartsHaveNames();
    void hiddenControlsAreOutOfTheAccessibleTree();
    void helpPageNotInstalledSaysWhereToGetIt();
    void fontMessageGivesQtsReasonsInChinese();
};

void WindowTest::controlsMatchTheForm_data()
{
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QByteArray>("property");
    QTest::addColumn<QString>("text");

    const auto row = [](const char* name, const char* parent, QRect geometry, const char* property,
                        const QString& text) {
        QTest::newRow(name) << QString::fromLatin1(parent) << geometry << QByteArray(property) << text;
    };
    row("redt1", "clientArea", {817, 125, 401, 382}, "plainText", "");
    row("grp1", "clientArea", {799, 301, 762, 154}, "title", "效果预览：");
    row("img1", "grp1", {18, 21, 719, 122}, "text", "");
    row("grp2", "clientArea", {8, 103, 755, 186}, "title", "生成结果：");
    row("redt2", "grp2", {15, 23, 730, 154}, "plainText", "");
    row("grp3", "clientArea", {8, 8, 755, 89}, "title", "");
    row("lbl1", "grp3", {17, 19, 120, 13}, "text", "输入需要转换的文字：");
    row("lbl2", "grp3", {256, 19, 249, 13}, "text", "（说明：汉字最多6个，英文字母最多12个）     ");
    row("Label1", "grp3", {16, 54, 120, 13}, "text", "选择替换的点阵字符：");
    row("lbl3", "grp3", {367, 54, 315, 13}, "text", "（自定义符号请选用宽字符，否则生成结果可能不对齐）     ");
    row("edt1", "grp3", {137, 16, 113, 21}, "text", "");
    row("btn1", "grp3", {505, 12, 114, 34}, "text", "生成点阵字符");
    row("rb1", "grp3", {137, 53, 113, 17}, "text", "特殊符号");
    row("cbb1", "grp3", {209, 51, 41, 21}, "currentText", "▇");
    row("rb2", "grp3", {263, 53, 58, 17}, "text", "自定义：");
    row("edt4", "grp3", {327, 51, 34, 21}, "text", "");
    row("btn2", "grp3", {628, 12, 114, 34}, "text", "帮助");
}

void WindowTest::controlsMatchTheForm()
{
    QFETCH(QString, parent);
    QFETCH(QRect, geometry);
    QFETCH(QByteArray, property);
    QFETCH(QString, text);
    const QWidget* widget = control(QTest::currentDataTag());
    QCOMPARE(widget->parentWidget()->objectName(), parent);
    QCOMPARE(widget->geometry(), geometry);
    QCOMPARE(widget->property(property.constData()).toString(), text);
}

void WindowTest::windowIsFixedCentredAndCaptioned()
{
    QCOMPARE(form_->windowTitle(), QStringLiteral("Quorvane  "));
    QCOMPARE(form_->size(), QSize(767, 314));
    QCOMPARE(form_->minimumSize(), form_->maximumSize());
    QVERIFY(!form_->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(form_->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QCOMPARE(control("clientArea")->geometry(), QRect(0, 0, 767, 295));

    const QPoint offCentre = form_->geometry().center() - form_->screen()->availableGeometry().center();
    QVERIFY2(offCentre.manhattanLength() <= 2, qPrintable(QStringLiteral("off by %1, %2").arg(offCentre.x()).arg(offCentre.y())));

    // Hidden and outside the client area: the raster's group and the font template.
    QVERIFY(!control("grp1")->isVisible());
    QVERIFY(!control("img1")->isVisible());
    QVERIFY(!control("redt1")->isVisible());
    QVERIFY(control("grp1")->x() >= form_->width());
}

void WindowTest::startsReadyForInput()
{
    QVERIFY(control<QRadioButton>("rb1")->isChecked());
    QVERIFY(!control<QRadioButton>("rb2")->isChecked());
    QVERIFY(control("cbb1")->isEnabled());
    QVERIFY(!control("edt4")->isEnabled());
    QCOMPARE(QApplication::focusWidget(), control("edt1"));
    QCOMPARE(message(), QString());

    auto* cbb1 = control<QComboBox>("cbb1");
    QVERIFY(cbb1->isEditable());
    QStringList presets = QStringLiteral("▇ ▲ ▼ △ ▽ ㊣ ◎ ○ ⊕ ⊙ ☆ ★ ◇ ◆ ㊣ ▓ 回 ۞").split(QLatin1Char(' '));
    for (int i = 0; i < 8; ++i)
        presets << QString();
    QStringList entries;
    for (int i = 0; i < cbb1->count(); ++i)
        entries << cbb1->itemText(i);
    QCOMPARE(entries, presets);

    auto* redt2 = control<QTextEdit>("redt2");
    QCOMPARE(redt2->contextMenuPolicy(), Qt::CustomContextMenu);
    QVERIFY(!redt2->isReadOnly());
    QCOMPARE(redt2->lineWrapMode(), QTextEdit::WidgetWidth);
    QCOMPARE(redt2->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(redt2->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

void WindowTest::statusBarHasThreePanels()
{
    auto* stat1 = control<QStatusBar>("stat1");
    QCOMPARE(stat1->geometry(), QRect(0, 295, 767, 19));
    const int widths[] = {250, 250, 767 - 500};
    int left = 0;
    for (int i = 0; i < 3; ++i) {
        const auto* panel = control(qPrintable(QStringLiteral("stat1Panel%1").arg(i)));
        QCOMPARE(panel->parentWidget(), stat1);
        QCOMPARE(panel->geometry(), QRect(left, 0, widths[i], 19));
        QCOMPARE(panel->property("alignment").value<Qt::Alignment>(), Qt::AlignCenter);
        left += widths[i];
    }
    QVERIFY(!control<QLabel>("stat1Panel0")->text().isEmpty());
}

void WindowTest::tabOrderFollowsTheForm()
{
    const QStringList expected = {"redt1", "edt1", "rb1", "cbb1", "rb2", "edt4", "btn1", "btn2", "redt2", "stat1Panel2"};
    QStringList chain;
    QWidget* widget = control("redt1");
    do {
        if (expected.contains(widget->objectName()) && !chain.contains(widget->objectName()))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != control("redt1"));
    QCOMPARE(chain, expected);

    // With the keyboard: redt1 is hidden and edt4 disabled, so they are passed over.
    QStringList tabbed;
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        tabbed << QApplication::focusWidget()->objectName();
    }
    QCOMPARE(tabbed, QStringList({"rb1", "cbb1", "btn1", "btn2", "redt2", "stat1Panel2", "edt1"}));
}

void WindowTest::iconComesFromTheProgramsResources()
{
    QVERIFY(QFile::exists(QStringLiteral(":/icons/quorvane.png")));
    QTRY_VERIFY(!form_->windowIcon().availableSizes().isEmpty());
    QVERIFY(!form_->windowHandle()->icon().availableSizes().isEmpty());
}

void WindowTest::generatesTheArtOfTheInput()
{
    generate(QStringLiteral("中A"));
    QCOMPARE(message(), Generated);
    const QStringList lines = result().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 12);
    for (const QString& line : lines)
        QCOMPARE(line.size(), 18);
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("中A"), QStringLiteral("▇")));
    QCOMPARE(control<QLineEdit>("edt1")->text(), QStringLiteral("中A"));
}

void WindowTest::enterInATextBoxGenerates_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("symbol");
    QTest::newRow("edt1") << QStringLiteral("edt1") << QStringLiteral("▇");
    QTest::newRow("edt4") << QStringLiteral("edt4") << QStringLiteral("★");
    QTest::newRow("cbb1") << QStringLiteral("cbb1") << QStringLiteral("◆");
}

void WindowTest::enterInATextBoxGenerates()
{
    QFETCH(QString, box);
    QFETCH(QString, symbol);
    typeText(control("edt1"), QStringLiteral("中A"));
    if (box == QStringLiteral("edt4")) {
        QTest::mouseClick(control("rb2"), Qt::LeftButton);
        typeText(control("edt4"), symbol);
    } else if (box == QStringLiteral("cbb1")) {
        auto* cbb1 = control<QComboBox>("cbb1");
        cbb1->lineEdit()->selectAll();
        typeText(cbb1->lineEdit(), symbol);
    }
    QCOMPARE(result(), QString());

    QTest::keyClick(control(qPrintable(box)), Qt::Key_Return);
    QCOMPARE(message(), Generated);
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("中A"), symbol));
}

// Text pasted from a chat, a terminal or a web page: its line breaks and
// tabs and its invisible default-ignorable code points are dropped, where
// the cursor is too, and the rest is drawn.
void WindowTest::pastedTextKeepsWhatIsDrawn_data()
{
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("kept");
    QTest::newRow("line break and tab") << QStringLiteral("中\nA\t") << QStringLiteral("中A");
    QTest::newRow("terminal lines") << QStringLiteral("中\r\nA\r\n") << QStringLiteral("中A");
    QTest::newRow("variation selector") << QStringLiteral("中\uFE0FA") << QStringLiteral("中A");
    QTest::newRow("zero width space, joiner, BOM")
        << QStringLiteral("\uFEFF中\u200BA\u200D") << QStringLiteral("中A");
    QTest::newRow("variation selector outside the BMP") << QString::fromUcs4(U"中\U000E0100A") << QStringLiteral("中A");
    QTest::newRow("combining mark stays") << QStringLiteral("中A\u0301") << QStringLiteral("中A\u0301");
}

void WindowTest::pastedTextKeepsWhatIsDrawn()
{
    QFETCH(QString, pasted);
    QFETCH(QString, kept);
    auto* edt1 = control<QLineEdit>("edt1");
    typeText(edt1, QStringLiteral("<>"));
    edt1->setCursorPosition(1);
    QApplication::clipboard()->setText(pasted);
    QTest::keyClick(edt1, Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(edt1->text(), QLatin1Char('<') + kept + QLatin1Char('>'));
    QCOMPARE(edt1->cursorPosition(), 1 + kept.size());

    edt1->setText(pasted);
    QCOMPARE(edt1->text(), kept);
    QTest::mouseClick(control("btn1"), Qt::LeftButton);
    QVERIFY2(message().startsWith(Generated), qPrintable(message()));
    QCOMPARE(result(), embeddedArtOf(kept, QStringLiteral("▇")));
}

void WindowTest::enterPressesTheFocusedButton_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::newRow("生成点阵字符, Return") << QStringLiteral("btn1") << int(Qt::Key_Return);
    QTest::newRow("生成点阵字符, Enter") << QStringLiteral("btn1") << int(Qt::Key_Enter);
    QTest::newRow("帮助, Return") << QStringLiteral("btn2") << int(Qt::Key_Return);
}

void WindowTest::enterPressesTheFocusedButton()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    const LauncherStub launcher(0);
    typeText(control("edt1"), QStringLiteral("中A"));
    QWidget* focused = control(qPrintable(button));
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(focused, Qt::Key(key));
    if (button == QStringLiteral("btn1")) {
        QCOMPARE(message(), Generated);
        QCOMPARE(result(), embeddedArtOf(QStringLiteral("中A"), QStringLiteral("▇")));
    } else {
        QTRY_COMPARE(launcher.opened(), QString::fromUtf8(form_->helpAddress().toEncoded()));
    }
}

// Shift+F10 opens the context menu of the control with the focus, as the
// Menu key does: the popup menu of the result view, Qt's own menu of a text
// box.
void WindowTest::shiftF10OpensTheContextMenu_data()
{
    QTest::addColumn<QString>("focus");
    QTest::newRow("result view") << QStringLiteral("redt2");
    QTest::newRow("input box") << QStringLiteral("edt1");
}

void WindowTest::shiftF10OpensTheContextMenu()
{
    QFETCH(QString, focus);
    QWidget* focused = control(qPrintable(focus));
    focused->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_->windowHandle(), Qt::Key_F10, Qt::ShiftModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    QVERIFY(menu);
    if (focus == QStringLiteral("redt2"))
        QCOMPARE(menu, control<QMenu>("pm1"));
    else
        QCOMPARE(menu->parentWidget(), focused);
    menu->close();
}

// Qt's combo box appends what is typed into it on Enter; the presets stay as
// they are, and the typed text is the symbol all the same.
void WindowTest::typedSymbolIsUsedButNotAddedToThePresets()
{
    auto* cbb1 = control<QComboBox>("cbb1");
    for (const QString& typed : {QStringLiteral("#"), QStringLiteral("@")}) {
        cbb1->lineEdit()->selectAll();
        typeText(cbb1->lineEdit(), typed);
        QTest::keyClick(cbb1, Qt::Key_Return);
    }
    QCOMPARE(cbb1->count(), 26);
    QCOMPARE(cbb1->findText(QStringLiteral("@")), -1);
    generate(QStringLiteral("AB"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("AB"), QStringLiteral("@")));
}

// Every preset, ۞ (outside code page 936) too, is drawn with a glyph of
// its own, in the list and in the view, rather than as the box of a face
// that lacks it; and in the view it is exactly as wide as the ideographic
// space, so the art lines up.
void WindowTest::everyPresetIsDrawnAndLinesUp()
{
    const auto* cbb1 = control<QComboBox>("cbb1");
    const QFont list = cbb1->font(), view = control("redt2")->font();
    const QFontMetricsF viewMetrics(view);
    for (int i = 0; i < cbb1->count(); ++i) {
        const QString symbol = cbb1->itemText(i);
        if (symbol.isEmpty())
            continue;
        QVERIFY2(drawnWithOwnGlyphs(symbol, list), qPrintable(symbol + QStringLiteral(" in the list")));
        QVERIFY2(drawnWithOwnGlyphs(symbol, view), qPrintable(symbol + QStringLiteral(" in the view")));
        QVERIFY2(viewMetrics.horizontalAdvance(symbol) == viewMetrics.horizontalAdvance(QChar(0x3000)),
                 qPrintable(symbol));
    }
}

// quorvane-cli --list-symbols names the list's symbols, each once, in its
// order, without the empty entries.
void WindowTest::commandListsThePresetsOfTheList()
{
    const auto* cbb1 = control<QComboBox>("cbb1");
    QStringList expected;
    for (int i = 0; i < cbb1->count(); ++i) {
        const QString symbol = cbb1->itemText(i);
        const QString codePoint = QString::number(symbol.toUcs4().value(0), 16).toUpper();
        const QString line = symbol + QStringLiteral(" U+") + codePoint.rightJustified(4, QLatin1Char('0'));
        if (!symbol.isEmpty() && !expected.contains(line))
            expected << line;
    }
    QProcess cli;
    cli.start(QStringLiteral(QUORVANE_CLI), {QStringLiteral("--list-symbols")});
    QVERIFY(cli.waitForFinished());
    QCOMPARE(cli.exitCode(), 0);
    // Each line names the symbol and its code point first, where it lines up after.
    QStringList listed;
    for (const QString& line : QString::fromUtf8(cli.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        listed << line.section(QLatin1Char(' '), 0, 1);
    QCOMPARE(listed, expected);
}

// The widest art, 72 cells a line, laid out in the view as the user sees it:
// each line on one row of the view, every row equally wide, all rows in sight.
void WindowTest::sixCharactersOfArtFillTwelveUnwrappedLines()
{
    generate(QStringLiteral("点阵文字生成"));
    QCOMPARE(message(), Generated);
    auto* redt2 = control<QTextEdit>("redt2");
    QTextDocument* document = redt2->document();
    const QSizeF laidOut = document->documentLayout()->documentSize();
    const qreal blankWidth = QFontMetricsF(redt2->font()).horizontalAdvance(QChar(0x3000));

    int rows = 0;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* layout = block.layout();
        rows += layout->lineCount();
        for (int i = 0; i < layout->lineCount(); ++i)
            QCOMPARE(layout->lineAt(i).naturalTextWidth(), 72 * blankWidth);
    }
    QCOMPARE(rows, 12);
    QVERIFY2(laidOut.height() <= redt2->viewport()->height(),
             qPrintable(QStringLiteral("%1 px of art in %2 px").arg(laidOut.height()).arg(redt2->viewport()->height())));
}

// The view's room inside its frame and margins, 720 × 146 logical pixels;
// art 18 ems wide is 中A, 60 five Chinese characters, 72 six.
void WindowTest::artPixelSizeFollowsTheScreensScale_data()
{
    QTest::addColumn<qreal>("scale");
    QTest::addColumn<qreal>("emsWide");
    QTest::addColumn<int>("size");
    const auto row = [](const char* name, qreal scale, qreal emsWide, int size) {
        QTest::newRow(name) << scale << emsWide << size;
    };
    row("scale 1, 中A: the design size", 1, 18, 12);
    row("scale 1, five characters: the design size", 1, 60, 12);
    row("scale 1, six characters: what fits", 1, 72, 10);
    row("scale 2, 中A: two screen pixels a font pixel", 2, 18, 12);
    row("scale 2, six characters: one screen pixel a font pixel", 2, 72, 6);
    row("scale 1.5, 中A: one screen pixel a font pixel", 1.5, 18, 8);
    row("scale 3, 中A: three screen pixels a font pixel", 3, 18, 12);
    row("scale 1.25, 中A: cells of 15 screen pixels", 1.25, 18, 12);
    row("scale 1.25, six characters: cells of 10 screen pixels", 1.25, 72, 8);
    row("scale 1.1, six characters: what fits", 1.1, 72, 10);
    row("no art yet: the design size", 1, 0, 12);
}

void WindowTest::artPixelSizeFollowsTheScreensScale()
{
    QFETCH(qreal, scale);
    QFETCH(qreal, emsWide);
    QFETCH(int, size);
    QCOMPARE(quorvane::artPixelSize(QSizeF(720, 146), emsWide, scale, 12), size);
}

// At the screen's scale (this test runs at 1 and 2), each font pixel of the
// art in the view is a whole number of screen pixels, and so each cell: the
// two A of AA, six cells apart, are drawn pixel for pixel alike.
void WindowTest::artInTheViewIsOnWholeScreenPixels()
{
    generate(QStringLiteral("AA"));
    auto* redt2 = control<QTextEdit>("redt2");
    const qreal scale = redt2->devicePixelRatioF();
    const qreal screenPixels = redt2->font().pixelSize() * scale / 12;
    QVERIFY2(screenPixels >= 1 && screenPixels == std::round(screenPixels),
             qPrintable(QStringLiteral("%1 screen pixels a font pixel").arg(screenPixels)));

    const QImage view = redt2->viewport()->grab().toImage();
    const qreal margin = redt2->document()->documentMargin();
    const int letter = int(6 * redt2->font().pixelSize() * scale);  // six cells
    const QRect first(int(margin * scale), int(margin * scale), letter, int(12 * redt2->font().pixelSize() * scale));
    QVERIFY(view.rect().contains(first.translated(letter, 0)));
    QCOMPARE(view.copy(first.translated(letter, 0)), view.copy(first));
    QVERIFY(view.copy(first) != view.copy(first.translated(0, first.height())));  // there is art in it
}

// The note is longer than the message panel is wide: the panel shows it
// from its start and the whole of it as its tool tip.
void WindowTest::namesCharactersTheFontLacks()
{
    generate(QStringLiteral("한A한ñ"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("한A한ñ"), QStringLiteral("▇")));
    const auto* panel = control<QLineEdit>("stat1Panel2");
    const QString note = Generated + QStringLiteral(" 字体中没有这些字符：한（U+D55C）、ñ（U+00F1）");
    QCOMPARE(message(), note);
    QCOMPARE(panel->toolTip(), note);
    QCOMPARE(panel->cursorPosition(), 0);

    generate(QStringLiteral("中A"));
    QCOMPARE(message(), Generated);
    QCOMPARE(panel->toolTip(), QString());
}

void WindowTest::rejectionsKeepTheEarlierArt_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expectedMessage");
    QTest::newRow("empty") << QString() << EmptyInput;
    QTest::newRow("thirteen letters") << QStringLiteral("ABCDEFGHIJKLM") << TooLong;
    QTest::newRow("seven Chinese characters") << QStringLiteral("点阵文字生成器") << TooLong;
}

void WindowTest::rejectionsKeepTheEarlierArt()
{
    QFETCH(QString, input);
    QFETCH(QString, expectedMessage);
    generate(QStringLiteral("点"));
    const QString earlier = result();
    QTest::mouseClick(control("rb2"), Qt::LeftButton);
    typeText(control("edt4"), QStringLiteral("★"));

    generate(input);
    QCOMPARE(message(), expectedMessage);
    QCOMPARE(result(), earlier);
    QCOMPARE(control<QLineEdit>("edt1")->text(), QString());
    QCOMPARE(QApplication::focusWidget(), control("edt1"));
    QVERIFY(control<QRadioButton>("rb2")->isChecked());
    QCOMPARE(control<QLineEdit>("edt4")->text(), QStringLiteral("★"));
    QCOMPARE(control<QComboBox>("cbb1")->currentText(), QStringLiteral("▇"));
}

// The custom symbol is judged as the command judges -s: one longer than
// any real symbol draws nothing, and the earlier art and the text stay.
void WindowTest::aSymbolTooLongIsRefusedAsTheCommandRefusesIt()
{
    generate(QStringLiteral("点"));
    const QString earlier = result();
    QTest::mouseClick(control("rb2"), Qt::LeftButton);
    typeText(control("edt4"), QString(22, QChar(0x2605)));  // 66 bytes of UTF-8

    generate(QStringLiteral("中A"));
    QCOMPARE(message(), QStringLiteral("符号太长：最多 64 个字节，而它有 66 个字节"));
    QCOMPARE(result(), earlier);
    QCOMPARE(control<QLineEdit>("edt1")->text(), QStringLiteral("中A"));
}

void WindowTest::symbolSourceSwitchesWithoutLosingTexts()
{
    auto* cbb1 = control<QComboBox>("cbb1");
    auto* edt4 = control<QLineEdit>("edt4");

    QTest::mouseClick(control("rb2"), Qt::LeftButton);
    QVERIFY(edt4->isEnabled());
    QVERIFY(!cbb1->isEnabled());
    typeText(edt4, QStringLiteral("★"));
    generate(QStringLiteral("AB"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("AB"), QStringLiteral("★")));

    QTest::mouseClick(control("rb1"), Qt::LeftButton);
    QVERIFY(!edt4->isEnabled());
    QVERIFY(cbb1->isEnabled());
    QCOMPARE(edt4->text(), QStringLiteral("★"));
    QCOMPARE(cbb1->currentText(), QStringLiteral("▇"));

    // A preset chosen from the list, and one typed into the combo box.
    QTest::keyClick(cbb1, Qt::Key_Down);
    generate(QStringLiteral("AB"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("AB"), QStringLiteral("▲")));
    cbb1->lineEdit()->selectAll();
    typeText(cbb1->lineEdit(), QStringLiteral("回"));
    generate(QStringLiteral("AB"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("AB"), QStringLiteral("回")));
    QCOMPARE(cbb1->count(), 26);
}

void WindowTest::emptyPresetEntryActsAsEmptyCustomSymbol()
{
    auto* cbb1 = control<QComboBox>("cbb1");
    for (int i = 0; i < 18; ++i)  // to entry 19, the first empty one
        QTest::keyClick(cbb1, Qt::Key_Down);
    QCOMPARE(cbb1->currentIndex(), 18);
    QCOMPARE(cbb1->currentText(), QString());
    generate(QStringLiteral("中A"));
    const QString fromPreset = result();

    QTest::mouseClick(control("rb2"), Qt::LeftButton);
    generate(QStringLiteral("中A"));
    QCOMPARE(message(), Generated);
    QCOMPARE(result(), fromPreset);
    QCOMPARE(fromPreset, embeddedArtOf(QStringLiteral("中A"), QString()));
}

// 复制 of an empty view would empty the clipboard: it is greyed out, and
// what the user had copied stays.
void WindowTest::copyWaitsForTextInTheView()
{
    auto* menu = control<QMenu>("pm1");
    auto* redt2 = control<QTextEdit>("redt2");
    const QString had = QStringLiteral("what the user had copied");
    QApplication::clipboard()->setText(had);
    const QPoint inView = redt2->viewport()->mapTo(form_.get(), QPoint(40, 20));
    QTest::mouseClick(form_->windowHandle(), Qt::RightButton, {}, inView);
    QTRY_VERIFY(menu->isVisible());
    QVERIFY(!control<QAction>("C1")->isEnabled());
    QTest::keyClick(menu, Qt::Key_C);
    QTest::keyClick(menu, Qt::Key_Escape);
    QTRY_VERIFY(!menu->isVisible());
    QCOMPARE(QApplication::clipboard()->text(), had);
    QCOMPARE(message(), QString());

    generate(QStringLiteral("A"));
    QVERIFY(control<QAction>("C1")->isEnabled());
    redt2->selectAll();
    QTest::keyClick(redt2, Qt::Key_Delete);
    QVERIFY(!control<QAction>("C1")->isEnabled());
}

void WindowTest::copiesTheWholeResultWhateverIsSelected()
{
    generate(QStringLiteral("中A"));
    auto* redt2 = control<QTextEdit>("redt2");
    QTextCursor cursor = redt2->textCursor();
    cursor.setPosition(3);
    cursor.setPosition(40, QTextCursor::KeepAnchor);
    redt2->setTextCursor(cursor);
    QApplication::clipboard()->setText(QStringLiteral("stale"));

    copyThroughPopupMenu();
    QCOMPARE(QApplication::clipboard()->text(), embeddedArtOf(QStringLiteral("中A"), QStringLiteral("▇")));
    QCOMPARE(QApplication::clipboard()->text().count(QLatin1Char('\n')), 11);
    QCOMPARE(message(), Copied);
}

void WindowTest::copiesWhatTheUserTypedIntoTheResult()
{
    generate(QStringLiteral("A"));
    auto* redt2 = control<QTextEdit>("redt2");
    redt2->setFocus();
    QTest::keyClick(redt2, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(redt2, Qt::Key_Return);
    typeText(redt2, QStringLiteral("ok好"));

    copyThroughPopupMenu();
    QCOMPARE(QApplication::clipboard()->text(),
             embeddedArtOf(QStringLiteral("A"), QStringLiteral("▇")) + QStringLiteral("\nok好"));
}

void WindowTest::helpOpensTheAddressShownInTheStatusBar()
{
    const LauncherStub launcher(0);
    generate(QStringLiteral("A"));

    QTest::mouseClick(control("btn2"), Qt::LeftButton);
    QTRY_COMPARE(launcher.opened(), QString::fromUtf8(form_->helpAddress().toEncoded()));
    QTRY_VERIFY(form_->findChildren<QProcess*>().isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(control<QLabel>("stat1Panel1")->toolTip(), form_->helpAddress().toString());
    QCOMPARE(message(), Generated);
}

// When the page does not open, 帮助 says why and where the page is, for the
// user to open it by hand: the launcher fails (xdg-open ends with 4 where
// no browser can be started) or is not there at all.
void WindowTest::helpThatFailsSaysWhereThePageIs_data()
{
    QTest::addColumn<int>("launcherStatus");  // -1: no launcher on the PATH
    QTest::addColumn<QString>("reason");
    QTest::newRow("launcher fails") << 4 << QStringLiteral("xdg-open 以状态 4 结束");
    QTest::newRow("launcher missing") << -1 << QStringLiteral("没有找到可以打开网页的程序 xdg-open");
}

void WindowTest::helpThatFailsSaysWhereThePageIs()
{
    QFETCH(int, launcherStatus);
    QFETCH(QString, reason);
    const LauncherStub launcher(std::max(launcherStatus, 0));
    if (launcherStatus < 0)
        QVERIFY(QFile::remove(QFileInfo(launcher.note()).dir().filePath(QStringLiteral("xdg-open"))));
    QTest::mouseClick(control("btn2"), Qt::LeftButton);
    const QString expected = QStringLiteral("无法打开帮助页（%1）。帮助页在 %2").arg(reason, form_->helpAddress().toLocalFile());
    QTRY_COMPARE(message(), expected);

    // The path can be taken from the panel, with the mouse or the keyboard.
    auto* panel = control<QLineEdit>("stat1Panel2");
    QTest::mouseClick(panel, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), panel);
    QTest::keyClick(panel, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(panel, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), expected);
    QTest::keyClick(panel, Qt::Key_End);
    QTest::keyClick(panel, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(panel->selectedText(), expected);
}

// A page that is not there is not handed to the launcher.
void WindowTest::helpPageMissingIsNotLaunched()
{
    const LauncherStub launcher(0);
    quorvane::HelpLauncher help;
    QSignalSpy missing(&help, &quorvane::HelpLauncher::pageMissing);
    QSignalSpy failed(&help, &quorvane::HelpLauncher::failed);
    help.open(QUrl::fromLocalFile(QStringLiteral("/nonexistent/quorvane/help/index.html")));
    QCOMPARE(missing.size(), 1);
    QCOMPARE(failed.size(), 0);
    QVERIFY(help.findChildren<QProcess*>().isEmpty());
    QCOMPARE(launcher.opened(), QString());
}

void WindowTest::helpAddressResolvesFromTheProgramFolder_data()
{
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QUrl>("address");
    QTest::newRow("relative path") << QStringLiteral("../share/quorvane/help/index.html")
                                   << QUrl(QStringLiteral("file:///opt/q/share/quorvane/help/index.html"));
    QTest::newRow("absolute path") << QStringLiteral("/usr/share/doc/quorvane/帮助.html")
                                   << QUrl::fromLocalFile(QStringLiteral("/usr/share/doc/quorvane/帮助.html"));
    QTest::newRow("web address") << QStringLiteral("https://example.org/quorvane/help?lang=zh")
                                 << QUrl(QStringLiteral("https://example.org/quorvane/help?lang=zh"));
    QTest::newRow("file address") << QStringLiteral("file:///srv/help.html")
                                  << QUrl(QStringLiteral("file:///srv/help.html"));
}

void WindowTest::helpAddressResolvesFromTheProgramFolder()
{
    QFETCH(QString, setting);
    QFETCH(QUrl, address);
    QCOMPARE(quorvane::resolveHelpAddress(setting, QStringLiteral("/opt/q/bin")), address);
}

void WindowTest::defaultHelpPageIsBesideTheBuiltProgram()
{
    const QUrl page = quorvane::resolveHelpAddress(QStringLiteral(QUORVANE_HELP_ADDRESS),
                                                   QStringLiteral(QUORVANE_PROGRAM_FOLDER));
    QVERIFY2(page.isLocalFile() && QFile::exists(page.toLocalFile()), qPrintable(page.toString()));
    QFile file(page.toLocalFile());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(file.readAll());
    QVERIFY(text.contains(QStringLiteral("已复制到粘贴板!")));

    // The page draws its example art in the pixel font it finds beside its folder.
    QVERIFY(text.contains(QStringLiteral("url(\"../FZfixel12.ttf\")")));
    const QString font = QFileInfo(page.toLocalFile()).dir().filePath(QStringLiteral("../FZfixel12.ttf"));
    QVERIFY2(QFile::exists(font), qPrintable(font));
    QCOMPARE(quorvane::Font::fromFile(QFile::encodeName(font).toStdString()).familyName(),
             quorvane::Font::builtIn().familyName());
}

namespace {

QStringList entriesOf(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

}  // namespace

// The program copied on its own into an empty folder and started: the
// built-in font is written beside it, byte for byte.
void WindowTest::firstStartInAnEmptyFolderWritesTheFontBesideTheProgram()
{
    if (!QUORVANE_CARRIES_FONTS)
        QSKIP("this build opens its installed font and carries none to write");
    QTemporaryDir folder;
    const QString program = folder.filePath(QStringLiteral("quorvane"));
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_PROGRAM), program));
    QProcess window;
    window.start(program, {});
    QVERIFY(window.waitForStarted());
    const QString font = folder.filePath(QStringLiteral("FZfixel12.ttf"));
    // Renamed into place whole, so it is complete once it is there.
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(font) || window.state() == QProcess::NotRunning, 30000);
    window.kill();
    window.waitForFinished();
    QVERIFY2(QFileInfo::exists(font), window.readAllStandardError().constData());
    QCOMPARE(quorvane::contentsOf(font), quorvane::builtInFontBytes());
    QCOMPARE(entriesOf(folder.path()), (QStringList{"FZfixel12.ttf", "quorvane"}));
}

// Started where there is no display (a terminal over ssh, say): a message
// and status 1, not Qt's abort() with a core dump.
void WindowTest::withoutADisplaySaysSoAndPointsToTheCommand()
{
    QProcess window;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(QUORVANE_PROGRAM), {});
    QVERIFY(window.waitForFinished());
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 1);
    const QString said = QString::fromUtf8(window.readAllStandardError());
    QVERIFY2(said.contains(QStringLiteral("需要图形显示")) && said.contains(QStringLiteral("quorvane-cli")),
             qPrintable(said));
}

// Once there, the file is the user's: not written again, never deleted.
void WindowTest::laterStartsInThatFolderLeaveTheFontAlone()
{
    form_.reset();
    QTemporaryDir folder;
    const QString font = quorvane::pixelFontPath(folder.path(), QStringLiteral(QUORVANE_PIXEL_FONT_PATH));
    QCOMPARE(font, folder.filePath(QStringLiteral("FZfixel12.ttf")));
    form_ = std::make_unique<TForm1>(font, builtHelpAddress());
    form_.reset();
    QCOMPARE(quorvane::contentsOf(font), quorvane::builtInFontBytes());
    QFile file(font);
    const QDateTime longAgo(QDate(2001, 1, 1), QTime(12, 0));
    QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(longAgo, QFileDevice::FileModificationTime));
    file.close();

    openWindow(folder.path());
    generate(QStringLiteral("中A"));
    QCOMPARE(result(), embeddedArtOf(QStringLiteral("中A"), QStringLiteral("▇")));
    form_.reset();
    QCOMPARE(QFileInfo(font).lastModified(), longAgo);
    QCOMPARE(entriesOf(folder.path()), QStringList{"FZfixel12.ttf"});
}

// An installation or a build tree: the data folder next to the program's
// folder holds the font, and nothing is written beside the program.
void WindowTest::dataFolderBesideTheProgramsFolderHoldsTheFont()
{
    form_.reset();
    QTemporaryDir root;
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
    QVERIFY(QDir(root.path()).mkpath(QStringLiteral("share/quorvane")));
    const QString programFolder = root.filePath(QStringLiteral("bin"));
    const QString font = quorvane::pixelFontPath(programFolder, QStringLiteral(QUORVANE_PIXEL_FONT_PATH));
    QCOMPARE(font, root.filePath(QStringLiteral("share/quorvane/FZfixel12.ttf")));

    form_ = std::make_unique<TForm1>(font, builtHelpAddress());
    form_.reset();
    QCOMPARE(quorvane::contentsOf(font), quorvane::builtInFontBytes());
    QCOMPARE(entriesOf(programFolder), QStringList());
}

void WindowTest::drawsWithTheFontFileFoundInTheFolder()
{
    form_.reset();
    QTemporaryDir other;
    QVERIFY(QFile::copy(QStringLiteral(QUORVANE_OTHER_FONT), other.filePath(QStringLiteral("FZfixel12.ttf"))));
    openWindow(other.path());

    generate(QStringLiteral("Ag"));
    QCOMPARE(message(), Generated);
    QCOMPARE(result(), artOf(QStringLiteral("Ag"), QStringLiteral("▇"), quorvane::Font::fromFile(QUORVANE_OTHER_FONT)));
    QVERIFY(result() != embeddedArtOf(QStringLiteral("Ag"), QStringLiteral("▇")));
}

// The user replaces the font file, as the help page suggests, while the
// window is open: cut to nothing, or overwritten in place as cp does. The
// window goes on drawing with the font it started with, in the art and on
// the screen, until it is started again.
void WindowTest::keepsDrawingWhenTheFontFileChanges_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::newRow("truncated") << QByteArray();
    QFile other(QStringLiteral(QUORVANE_OTHER_FONT));
    QVERIFY(other.open(QIODevice::ReadOnly));
    QTest::newRow("overwritten with another font") << other.readAll();
}

void WindowTest::keepsDrawingWhenTheFontFileChanges()
{
    QFETCH(QByteArray, contents);
    form_.reset();
    QTemporaryDir own;  // the file the other tests draw with stays whole
    openWindow(own.path());
    QFile file(own.filePath(QStringLiteral("FZfixel12.ttf")));
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Truncate));
    QCOMPARE(file.write(contents), contents.size());
    file.close();

    // Characters not drawn before, so that their glyphs are read now.
    const QString text = QStringLiteral("鬱龘Wq");
    generate(text);
    QCOMPARE(message(), Generated);
    QCOMPARE(result(), embeddedArtOf(text, QStringLiteral("▇")));
    QVERIFY(!form_->grab().isNull());
    form_.reset();
}

void WindowTest::closingTheWindowWithdrawsTheFont()
{
    const QString family = QString::fromStdString(quorvane::Font::builtIn().familyName());
    QVERIFY(QFontDatabase::families().contains(family));
    QCOMPARE(control("redt1")->font().family(), family);
    form_.reset();
    QVERIFY(!QFontDatabase::families().contains(family));
    QVERIFY(QFile::exists(folder_.filePath(QStringLiteral("FZfixel12.ttf"))));
}

// The popup menu's vertical, inverted and picture items: each draws the
// art shown through the library.

namespace {

// The library's art of the text with the first preset, ▇, as the window
// should hand it over.
std::string libraryArt(const QString& text, const quorvane::Layout& layout, quorvane::Format format)
{
    quorvane::Font font = quorvane::Font::builtIn();
    quorvane::ArtStyle style;
    style.symbol = "▇";
    return quorvane::renderText(font, text.toStdString(), layout, format, style).bytes;
}

}  // namespace

// 复制 takes the view's text, whatever it is, once there is some; the other
// items draw the art of a generated text, which there is none of before the
// first Generate.
void WindowTest::menuItemsDrawingAnewWaitForArt()
{
    const auto enabledItems = [this] {
        QStringList enabled;
        for (const QAction* action : control<QMenu>("pm1")->actions())
            if (action->isEnabled())
                enabled << action->text();
        return enabled;
    };
    const QStringList all = {QStringLiteral("复制&C"), QStringLiteral("复制竖排&V"), QStringLiteral("复制反色&I"),
                             QStringLiteral("保存为图片&S…")};
    QCOMPARE(enabledItems(), QStringList());
    generate(QString());
    QCOMPARE(enabledItems(), QStringList());
    generate(QStringLiteral("中A"));
    QCOMPARE(enabledItems(), all);
    generate(QStringLiteral("点阵文字生成器"));
    QCOMPARE(enabledItems(), all);
}

// After a Generate, the user may type another text or pick another symbol,
// or try a text that is refused: the view still shows the earlier art, and
// the popup menu hands over that art, not what the boxes hold now.
void WindowTest::menuItemsTakeTheArtShown_data()
{
    QTest::addColumn<QString>("afterwards");
    QTest::addColumn<int>("accessKey");
    QTest::addColumn<QByteArray>("expected");

    // The art of 中A with ▇, as each item hands it over. Vertical: the art
    // of each character, stacked. Inverted: the plain art with symbol and
    // blank exchanged. On the clipboard, lines apart as 复制 gives them.
    const QString vertical = embeddedArtOf(QStringLiteral("中"), QStringLiteral("▇")) + QLatin1Char('\n') +
                             embeddedArtOf(QStringLiteral("A"), QStringLiteral("▇"));
    const QString inverted = embeddedArtOf(QStringLiteral("中A"), QStringLiteral("\u3000"), "▇");
    const struct {
        const char* name;
        Qt::Key accessKey;
        QByteArray expected;
    } items[] = {
        {"复制竖排", Qt::Key_V, vertical.toUtf8()},
        {"复制反色", Qt::Key_I, inverted.toUtf8()},
        {"保存为图片", Qt::Key_S,
         QByteArray::fromStdString(libraryArt(QStringLiteral("中A"), {}, quorvane::Format::Png))},
    };
    for (const char* afterwards : {"edited", "rejected"})
        for (const auto& item : items)
            QTest::addRow("%s, %s", item.name, afterwards) << QString::fromLatin1(afterwards) << int(item.accessKey)
                                                            << item.expected;
}

void WindowTest::menuItemsTakeTheArtShown()
{
    QFETCH(QString, afterwards);
    QFETCH(int, accessKey);
    QFETCH(QByteArray, expected);
    generate(QStringLiteral("中A"));
    const QString shown = result();
    if (afterwards == QStringLiteral("edited")) {
        typeText(control<QLineEdit>("edt1"), QStringLiteral("XYZ"));
        auto* cbb1 = control<QComboBox>("cbb1");
        cbb1->setCurrentIndex(cbb1->findText(QStringLiteral("★")));
    } else {
        generate(QStringLiteral("点阵文字生成器"));
        QCOMPARE(message(), TooLong);
    }
    QCOMPARE(result(), shown);

    QApplication::clipboard()->setText(QStringLiteral("stale"));
    QByteArray handedOver;
    if (accessKey == Qt::Key_S) {
        QTemporaryDir pictures;
        saveThroughPopupMenu(pictures.path(), QStringLiteral("art.png"));
        QFile file(pictures.filePath(QStringLiteral("art.png")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        handedOver = file.readAll();
        QCOMPARE(message(), QStringLiteral("已保存为图片!"));
    } else {
        pickFromPopupMenu(Qt::Key(accessKey));
        handedOver = QApplication::clipboard()->text().toUtf8();
        QCOMPARE(message(), Copied);
    }
    QCOMPARE(handedOver, expected);
    QCOMPARE(result(), shown);
}

void WindowTest::savesThePictureInTheFormatOfItsName_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("saved");
    QTest::addColumn<int>("format");
    const int png = 0, svg = 1;
    QTest::newRow("png") << "art.png" << png << "art.png" << int(quorvane::Format::Png);
    QTest::newRow("svg") << "art.svg" << png << "art.svg" << int(quorvane::Format::Svg);
    QTest::newRow("no extension") << "art" << png << "art.png" << int(quorvane::Format::Png);
    QTest::newRow("no extension, SVG filter") << "art" << svg << "art.svg" << int(quorvane::Format::Svg);
    QTest::newRow("png, SVG filter") << "art.png" << svg << "art.png" << int(quorvane::Format::Png);
}

void WindowTest::savesThePictureInTheFormatOfItsName()
{
    QFETCH(QString, typed);
    QFETCH(int, filter);
    QFETCH(QString, saved);
    QFETCH(int, format);
    QTemporaryDir pictures;
    generate(QStringLiteral("中A"));
    saveThroughPopupMenu(pictures.path(), typed, filter);
    QCOMPARE(message(), QStringLiteral("已保存为图片!"));
    QFile file(pictures.filePath(saved));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(saved));
    const QByteArray bytes = file.readAll();
    QCOMPARE(bytes.toStdString(),
             libraryArt(QStringLiteral("中A"), {}, static_cast<quorvane::Format>(format)));
    QCOMPARE(QDir(pictures.path()).entryList(QDir::Files), QStringList{saved});
}

// The dialog opens in the pictures folder of the user's home (the home
// itself when it has none) and offers the art's text as the file's name.
void WindowTest::saveDialogOffersThePicturesFolderAndTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hasPictures");
    QTest::addColumn<QString>("offered");
    QTest::newRow("pictures folder") << "中A" << true << "中A.png";
    QTest::newRow("no pictures folder") << "中A" << false << "中A.png";
    QTest::newRow("separators and reserved characters") << "a/b\\c:*?\"<>|" << true << "a_b_c_______.png";
}

void WindowTest::saveDialogOffersThePicturesFolderAndTheText()
{
    QFETCH(QString, text);
    QFETCH(bool, hasPictures);
    QFETCH(QString, offered);
    QTemporaryDir home;
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    if (hasPictures)
        QVERIFY(QDir().mkdir(pictures));
    const QByteArray realHome = qgetenv("HOME"), configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_CONFIG_HOME");  // no user-dirs.dirs: pictures in ~/Pictures

    generate(text);
    QString folder, name;
    answerSaveDialog([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
    qputenv("HOME", realHome);
    if (!configHome.isEmpty())
        qputenv("XDG_CONFIG_HOME", configHome);
    QCOMPARE(folder, hasPictures ? pictures : home.path());
    QCOMPARE(name, offered);
}

// Qt's own texts, such as a text box's context menu, follow the locale;
// Qt has no texts for the C locale and stays English there.
void WindowTest::qtTextsFollowTheLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("undo");
    QTest::newRow("zh_CN") << QLocale(QLocale::Chinese, QLocale::China) << QStringLiteral("撤消(&U)");
    QTest::newRow("C") << QLocale::c() << QStringLiteral("&Undo");
}

void WindowTest::qtTextsFollowTheLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, undo);
    form_.reset();  // its Chinese translations would answer first
    QTranslator translator;
    quorvane::installQtTranslations(translator, locale);
    QLineEdit edit;
    const std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    QCOMPARE(menu->actions().first()->text().section(QLatin1Char('\t'), 0, 0), undo);
}

// The window's own texts are Chinese whatever the locale, and so are Qt's
// in it: a text box's context menu, the file dialog.
void WindowTest::qtTextsOfTheWindowAreChineseInEveryLocale()
{
    QVERIFY2(QLocale::system().language() != QLocale::Chinese, "run in a locale without Qt translations");
    const auto undo = [this] {
        const std::unique_ptr<QMenu> menu(control<QLineEdit>("edt1")->createStandardContextMenu());
        return menu->actions().first()->text().section(QLatin1Char('\t'), 0, 0);
    };
    QTRY_COMPARE(undo(), QStringLiteral("撤消(&U)"));

    generate(QStringLiteral("中A"));
    QString accept;
    answerSaveDialog([&](QFileDialog* dialog) {
        accept = dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save)->text();
        dialog->reject();
    });
    QCOMPARE(accept, QStringLiteral("保存(&S)"));
}

// What a screen reader says of each control: its role and a name that
// matches its caption (the box's label for a text box).
void WindowTest::everyControlHasAnAccessibleName_data()
{
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const auto row = [](const char* control, QAccessible::Role role, const QString& name) {
        QTest::newRow(control) << int(role) << name;
    };
    row("grp3", QAccessible::Grouping, QStringLiteral("文字和符号"));
    row("edt1", QAccessible::EditableText, QStringLiteral("输入需要转换的文字"));
    row("rb1", QAccessible::RadioButton, QStringLiteral("特殊符号"));
    row("cbb1", QAccessible::ComboBox, QStringLiteral("特殊符号"));
    row("rb2", QAccessible::RadioButton, QStringLiteral("自定义："));
    row("edt4", QAccessible::EditableText, QStringLiteral("自定义符号"));
    row("btn1", QAccessible::Button, QStringLiteral("生成点阵字符"));
    row("btn2", QAccessible::Button, QStringLiteral("帮助"));
    row("grp2", QAccessible::Grouping, QStringLiteral("生成结果："));
    row("redt2", QAccessible::EditableText, QStringLiteral("生成结果"));
    row("stat1Panel2", QAccessible::EditableText, QStringLiteral("消息"));
}

void WindowTest::everyControlHasAnAccessibleName()
{
    QFETCH(int, role);
    QFETCH(QString, name);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(control(QTest::currentDataTag()));
    QVERIFY(accessible);
    QCOMPARE(int(accessible->role()), role);
    // The symbol list's value is its symbol, and it is labelled by the
    // caption before it as well (Qt's buddy of a label).
    if (accessible->role() == QAccessible::ComboBox) {
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("▇"));
        const auto labels = accessible->relations(QAccessible::Label);
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("选择替换的点阵字符："));
    }
    QCOMPARE(accessible->text(QAccessible::Name), name);
}

// The list's parts as a screen reader reaches them: its text box, and
// every entry of its list, the empty ones too.
void WindowTest::symbolListPartsHaveNames()
{
    auto* cbb1 = control<QComboBox>("cbb1");
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(cbb1);
    QAccessibleInterface* text = QAccessible::queryAccessibleInterface(cbb1->lineEdit());
    QAccessibleInterface* entries = QAccessible::queryAccessibleInterface(cbb1->view());
    QVERIFY(list->indexOfChild(text) >= 0);
    QVERIFY(list->indexOfChild(entries) >= 0);
    QCOMPARE(text->text(QAccessible::Name), QStringLiteral("特殊符号"));

    QStringList expected = QStringLiteral("▇ ▲ ▼ △ ▽ ㊣ ◎ ○ ⊕ ⊙ ☆ ★ ◇ ◆ ㊣ ▓ 回 ۞").split(QLatin1Char(' '));
    for (int i = 0; i < 8; ++i)
        expected << QStringLiteral("空白项");
    QStringList names;
    for (int i = 0; i < entries->childCount(); ++i)
        names << entries->child(i)->text(QAccessible::Name);
    QCOMPARE(names, expected);
    QCOMPARE(cbb1->itemText(18), QString());  // the name is no text of the list
}

// Walked from the window down as a screen reader walks it, each child found
// again by its parent.
void WindowTest::hiddenControlsAreOutOfTheAccessibleTree()
{
    QSet<QObject*> reached;
    const std::function<void(QAccessibleInterface*)> walk = [&](QAccessibleInterface* node) {
        reached << node->object();
        for (int i = 0; i < node->childCount(); ++i) {
            QAccessibleInterface* child = node->child(i);
            QVERIFY(child);
            QCOMPARE(node->indexOfChild(child), i);
            QCOMPARE(child->parent(), node);
            walk(child);
        }
    };
    walk(QAccessible::queryAccessibleInterface(form_.get()));
    for (const char* hidden : {"redt1", "grp1", "img1"})
        QVERIFY2(!reached.contains(control(hidden)), hidden);
    for (const char* shown : {"grp3", "edt1", "cbb1", "edt4", "btn1", "btn2", "grp2", "redt2", "stat1Panel2"})
        QVERIFY2(reached.contains(control(shown)), shown);
}

// The program copied on its own has no help page beside it: 帮助 says so
// and where the page comes from, not a path that leads nowhere.
void WindowTest::helpPageNotInstalledSaysWhereToGetIt()
{
    const LauncherStub launcher(0);
    QTemporaryDir alone;
    const QUrl missing = quorvane::resolveHelpAddress(QStringLiteral(QUORVANE_HELP_ADDRESS), alone.path());
    openWindow(folder_.path(), missing);
    QTest::mouseClick(control("btn2"), Qt::LeftButton);
    QCOMPARE(message(), QStringLiteral("帮助页没有和程序一起安装。它在 Quorvane 的源码里（resources/help/index.html），"
                                       "可以从 https://github.com/quorvane/quorvane 取得。"));
    QCOMPARE(launcher.opened(), QString());
}

// The reasons Qt gives for a failed file operation are its texts too, in
// Chinese like the font message around them. A folder no one may write
// in: as root, which permission bits do not stop, sysfs refuses to create
// files.
void WindowTest::fontMessageGivesQtsReasonsInChinese()
{
    QTemporaryDir unwritable;
    const QString folder = ::geteuid() == 0 ? QStringLiteral("/sys") : unwritable.path();
    QVERIFY(QFile::setPermissions(unwritable.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const QByteArray probe = QFile::encodeName(QDir(folder).filePath(QStringLiteral("probe")));
    if (::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600) != -1 || errno != EACCES)
        QSKIP("no folder here refuses to create a file with EACCES");

    form_.reset();
    StandardErrorCapture said;
    openWindow(folder);
    const QString notice = said.text();
    QVERIFY2(notice.contains(QStringLiteral("无法写入字体文件")) && notice.contains(QStringLiteral("权限被拒绝")),
             qPrintable(notice));
    QVERIFY2(!notice.contains(QStringLiteral("Permission denied")), qPrintable(notice));
}

QTEST_MAIN(WindowTest)
#include "window_test.moc"
