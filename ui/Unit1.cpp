// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QWindow>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QMessageBox>
#include <QSaveFile>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QStringList>
#include <exception>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include "ui/accessibility.h"
#include "ui/art_view.h"
#include "presets/preset_symbols.h"
#include "ui/input_text.h"
#include "version.h"
#include "ui/qt_translations.h"
#include "ui_Unit1.h"

namespace {

const QString CopiedMessage = QStringLiteral("已复制到粘贴板!");
const QString SavedMessage = QStringLiteral("已保存为图片!");
const QString BlankEntryName = QStringLiteral("空白项");
const QString HelpNotInstalledMessage =
    QStringLiteral("帮助页没有和程序一起安装。它在 Quorvane 的源码里（resources/help/index.html），"
                   "可以从 " QUORVANE_HOMEPAGE " 取得。");
constexpr int ArtMargin = 3;
// The pixel size of the window's text, and of the hidden box that carries
// the pixel font.
constexpr int TextPixelSize = 11;
// The room a status panel's frame and margins take from its width.
constexpr int PanelPadding = 6;

QFont fontOf(const QStringList& families, int pixelSize)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixelSize);
    return font;
}

// A status panel has a fixed width: a text too long for it is shown whole
// as the panel's tool tip as well.
bool fitsInPanel(const QWidget* panel, const QString& text)
{
    return panel->fontMetrics().horizontalAdvance(text) <= panel->contentsRect().width() - PanelPadding;
}

// Shortened with an ellipsis where it does not fit.
void showInPanel(QLabel* panel, const QString& text, Qt::TextElideMode mode)
{
    panel->setText(panel->fontMetrics().elidedText(text, mode, panel->contentsRect().width() - PanelPadding));
    panel->setToolTip(fitsInPanel(panel, text) ? QString() : text);
}

const QString PngFilter = QStringLiteral("PNG 图片 (*.png)");
const QString SvgFilter = QStringLiteral("SVG 图片 (*.svg)");

// The user's pictures folder where there is one, else the home folder.
QString picturesFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    return QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The art's text as a file name: the characters that separate folders or
// that Windows refuses in a name (where the picture may be copied to)
// become "_".
QString pictureFileName(QString text)
{
    static const QString refused = QStringLiteral("/\\:*?\"<>|");
    for (QChar& c : text)
        if (refused.contains(c) || c.category() == QChar::Other_Control)
            c = QLatin1Char('_');
    return text + QStringLiteral(".png");
}

// Text art as the view and the clipboard take it: lines separated by line
// breaks, no break after the last.
QString artLines(std::string_view art)
{
    if (art.ends_with('\n'))
        art.remove_suffix(1);
    return QString::fromUtf8(art.data(), static_cast<qsizetype>(art.size()));
}

}  // namespace

TForm1::TForm1(const QString& fontPath, const QUrl& helpAddress, QWidget* parent)
    : QMainWindow(parent),
      ui(std::make_unique<Ui::TForm1>()),
      fontPath_(fontPath),
      helpAddress_(helpAddress),
      helpLauncher_(new quorvane::HelpLauncher(this))
{
    // The form's resources (the icon) are compiled into this static library;
    // without a reference to them the linker leaves them out of the program.
    Q_INIT_RESOURCE(Unit1);
    // Set before the controls exist, so that they are made with the font
    // and Qt's texts rather than each told of a change of them. Qt's texts
    // include the reasons it gives for a failed file operation, which the
    // font provisioning may report.
    applyFonts();
    quorvane::installQtTranslations(qtTranslator_, QLocale(QLocale::Chinese, QLocale::China));
    quorvane::installAccessibleNames();
    ui->setupUi(this);
    fillPresetSymbols();
    nameSymbolListParts();
    ui->edt1->setValidator(new quorvane::PastedTextFilter(ui->edt1));
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    setFixedSize(size());
    fillStatusBar();
    centreOnScreen();

    connectHandler(ui->btn1, &QPushButton::clicked, &TForm1::btn1Click);
    connect(ui->edt1, &QLineEdit::returnPressed, ui->btn1, &QPushButton::click);
    connect(ui->edt4, &QLineEdit::returnPressed, ui->btn1, &QPushButton::click);
    connect(ui->cbb1->lineEdit(), &QLineEdit::returnPressed, ui->btn1, &QPushButton::click);
    connectHandler(ui->btn2, &QPushButton::clicked, &TForm1::btn2Click);
    connect(helpLauncher_, &quorvane::HelpLauncher::failed, this, &TForm1::sayHelpPageDidNotOpen);
    connect(helpLauncher_, &quorvane::HelpLauncher::pageMissing, this, &TForm1::sayHelpPageIsNotInstalled);
    connectHandler(ui->rb1, &QRadioButton::toggled, &TForm1::rb1Click);
    connectHandler(ui->rb2, &QRadioButton::toggled, &TForm1::rb2Click);
    connectHandler(ui->C1, &QAction::triggered, &TForm1::C1Click);
    connectHandler(ui->C2, &QAction::triggered, &TForm1::copyVertical);
    connectHandler(ui->C3, &QAction::triggered, &TForm1::copyInverted);
    connectHandler(ui->S1, &QAction::triggered, &TForm1::saveAsPicture);
    connect(ui->redt2, &QWidget::customContextMenuRequested, this, &TForm1::showPopupMenu);
    connect(new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this), &QShortcut::activated, this,
            &TForm1::openContextMenuOfFocus);
    connect(ui->redt2, &QTextEdit::textChanged, this, &TForm1::offerCopyOfText);

    runHandler(&TForm1::FormCreate);
    ui->edt1->setFocus();
}

TForm1::~TForm1()
{
    FormDestroy();
}

template <typename Sender, typename Signal>
void TForm1::connectHandler(Sender* sender, Signal signal, void (TForm1::*handler)())
{
    connect(sender, signal, this, [this, handler] { runHandler(handler); });
}

// A fault inside a handler ends that handler only: it is shown in a message
// box and the window carries on.
void TForm1::runHandler(void (TForm1::*handler)())
{
    try {
        (this->*handler)();
    } catch (const std::exception& fault) {
        QMessageBox::critical(this, windowTitle().trimmed(), QString::fromStdString(fault.what()));
    }
}

void TForm1::FormCreate()
{
    pixelFont_.emplace(quorvane::provisionPixelFont(fontPath_, quorvane::BuiltInRegistration::Later));
    if (!pixelFont_->notice.isEmpty())
        std::cerr << "quorvane: " << pixelFont_->notice.toStdString() << '\n';
}

void TForm1::applyPixelFont()
{
    quorvane::registerWithQt(*pixelFont_);
    // The hidden redt1 carries the pixel font, as registered with Qt.
    ui->redt1->setFont(fontOf(pixelFont_->registration.families(), TextPixelSize));
    showArtInPixelFont();
}

void TForm1::FormDestroy()
{
    pixelFont_.reset();
}

void TForm1::btn1Click()
{
    const std::string text = ui->edt1->text().toStdString();
    quorvane::ArtStyle style;
    style.symbol = symbolChoice().toStdString();
    if (const std::optional<std::string> problem = quorvane::cellTextProblem("符号", style.symbol)) {
        setMessage(QString::fromStdString(*problem));
        return;
    }
    const quorvane::Art art = quorvane::renderText(artFont(), text, {}, quorvane::Format::Text, style);
    if (art.result == quorvane::Result::Generated) {
        ui->redt2->setPlainText(artLines(art.bytes));
        fitArtToView();
        keepShownArt(text, style);
    } else {
        ui->edt1->clear();
        ui->edt1->setFocus();
    }
    QString message = QString::fromUtf8(quorvane::message(art.result));
    if (!art.missing.empty())
        message += QLatin1Char(' ') + QString::fromStdString(quorvane::missingCharactersNote(art.missing));
    setMessage(message);
}

void TForm1::btn2Click()
{
    helpLauncher_->open(helpAddress_);
}

// The user can still open the page by hand, from its path in the message.
void TForm1::sayHelpPageDidNotOpen(const QString& reason)
{
    setMessage(QStringLiteral("无法打开帮助页（%1）。帮助页在 %2")
                   .arg(reason, helpAddress_.toDisplayString(QUrl::PreferLocalFile)));
}

// Its path would lead the user nowhere.
void TForm1::sayHelpPageIsNotInstalled()
{
    setMessage(HelpNotInstalledMessage);
}

void TForm1::rb1Click()
{
    if (!ui->rb1->isChecked())
        return;
    ui->edt4->setEnabled(false);
    ui->cbb1->setEnabled(true);
}

void TForm1::rb2Click()
{
    if (!ui->rb2->isChecked())
        return;
    ui->edt4->setEnabled(true);
    ui->cbb1->setEnabled(false);
}

void TForm1::C1Click()
{
    QGuiApplication::clipboard()->setText(ui->redt2->toPlainText());
    setMessage(CopiedMessage);
}

// Copying an empty view would wipe what the user has on the clipboard.
void TForm1::offerCopyOfText()
{
    ui->C1->setEnabled(!ui->redt2->document()->isEmpty());
}

void TForm1::copyVertical()
{
    copyArtShown({quorvane::Arrangement::Vertical});
}

void TForm1::copyInverted()
{
    copyArtShown({.invert = true});
}

// The picture's format follows the name's extension; a name without one
// takes that of the chosen filter.
void TForm1::saveAsPicture()
{
    QFileDialog dialog(this, QStringLiteral("保存为图片"), picturesFolder());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.selectFile(pictureFileName(QString::fromStdString(shownArt_.value().text)));
    dialog.setNameFilters({PngFilter, SvgFilter});
    dialog.setDefaultSuffix(QStringLiteral("png"));
    connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter == SvgFilter ? QStringLiteral("svg") : QStringLiteral("png"));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().first();
    const bool svg = path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive);
    const std::string picture = artShown({}, svg ? quorvane::Format::Svg : quorvane::Format::Png);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(picture.data(), picture.size()) != qint64(picture.size()) ||
        !file.commit()) {
        setMessage(QStringLiteral("保存图片失败：") + file.errorString());
        return;
    }
    setMessage(SavedMessage);
}

// The menu items that draw the art shown anew have nothing to draw until
// the first Generate succeeds.
void TForm1::keepShownArt(const std::string& text, const quorvane::ArtStyle& style)
{
    shownArt_ = {text, style};
    for (QAction* item : {ui->C2, ui->C3, ui->S1})
        item->setEnabled(true);
}

// The text was accepted when it was generated, and a vertical or inverted
// layout accepts whatever a line accepts.
std::string TForm1::artShown(const quorvane::Layout& layout, quorvane::Format format)
{
    const ShownArt& shown = shownArt_.value();
    return quorvane::renderText(artFont(), shown.text, layout, format, shown.style).bytes;
}

// Puts the art on the clipboard as Copy puts the view's.
void TForm1::copyArtShown(const quorvane::Layout& layout)
{
    QGuiApplication::clipboard()->setText(artLines(artShown(layout, quorvane::Format::Text)));
    setMessage(CopiedMessage);
}

// Tahoma is a Windows font; DejaVu Sans (fonts-dejavu-core) stands in for
// it on a Debian desktop, and WenQuanYi Micro Hei (fonts-wqy-microhei) comes
// last so that the Chinese captions render.
void TForm1::applyFonts()
{
    setFont(fontOf({QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans"), QStringLiteral("WenQuanYi Micro Hei")},
                   TextPixelSize));
}

// The art lines up only in a face that draws every symbol exactly as wide as
// the ideographic space. WenQuanYi Micro Hei, the Hei face of a Debian
// desktop, draws ▇, ▲, ◆ and the like 0.6 em wide; the pixel font gives
// every double-byte character of code page 936 one em. The view is 730
// wide: a document margin of 3 leaves 720 pixels for a line inside a frame
// of up to 2 pixels a side, 60 cells at the font's design size of 12
// pixels, the widest art's 72 at 10.
void TForm1::showArtInPixelFont()
{
    ui->redt2->document()->setDocumentMargin(ArtMargin);
    fitArtToView();
}

// The view's font at the size where each font pixel of the art shown is a
// whole number of screen pixels, where the screen's scale and the art's
// width allow it.
void TForm1::fitArtToView()
{
    QTextEdit* view = ui->redt2;
    const int designSize = static_cast<int>(artFont().size());
    const qreal margins = 2 * view->document()->documentMargin();
    const QSizeF room = QSizeF(view->contentsRect().size()) - QSizeF(margins, margins);
    const qreal ems = quorvane::emsWide(view->toPlainText().split(QLatin1Char('\n')), artViewFont(designSize));
    view->setFont(artViewFont(quorvane::artPixelSize(room, ems, devicePixelRatioF(), designSize)));
}

// Hinted fully, the font puts its pixels on the screen's at a scale of 1;
// Qt hints less by default.
QFont TForm1::artViewFont(int pixelSize) const
{
    QFont font = fontOf(pixelFont_->registration.families(), pixelSize);
    font.setHintingPreference(QFont::PreferFullHinting);
    return font;
}

// The first sight of the window needs neither its icon, whose reading loads
// Qt's image format plugins, nor the pixel font in Qt's font database, as
// the result view is empty: both follow its first drawing, before any input
// is taken.
void TForm1::paintEvent(QPaintEvent* event)
{
    QMainWindow::paintEvent(event);
    if (!firstDrawingDone_) {
        firstDrawingDone_ = true;
        QMetaObject::invokeMethod(this, &TForm1::afterFirstDrawing, Qt::QueuedConnection);
    }
}

void TForm1::afterFirstDrawing()
{
    setWindowIcon(QIcon(QStringLiteral(":/icons/quorvane.png")));
    if (pixelFont_)
        applyPixelFont();
}

// The front ends share the list, so that quorvane-cli --list-symbols names
// the same symbols. Added at once, the entries cost the start one change of
// the list rather than one each.
void TForm1::fillPresetSymbols()
{
    QStringList symbols;
    for (const std::string_view symbol : quorvane::WindowPresetSymbols)
        symbols << QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
    ui->cbb1->addItems(symbols);
}

// A screen reader says nothing of an empty entry or of the list's text box
// unless they are given names.
void TForm1::nameSymbolListParts()
{
    for (int i = 0; i < ui->cbb1->count(); ++i)
        if (ui->cbb1->itemText(i).isEmpty())
            ui->cbb1->setItemData(i, BlankEntryName, Qt::AccessibleTextRole);
    ui->cbb1->lineEdit()->setAccessibleName(ui->cbb1->accessibleName());
}

// The message panel is a read-only text box, so that its text can be
// selected and copied; it takes the status bar's colour, not a text box's.
// (A style sheet would do the same, but parsing it slows the window's start.)
void TForm1::fillStatusBar()
{
    QPalette panel = ui->stat1Panel2->palette();
    panel.setBrush(QPalette::Base, panel.brush(QPalette::Window));
    ui->stat1Panel2->setPalette(panel);
    ui->stat1Panel0->setText(QStringLiteral("Quorvane %1 · 点阵字符画工具").arg(QLatin1String(QuorvaneVersion)));
    showInPanel(ui->stat1Panel1, helpAddress_.toString(), Qt::ElideMiddle);
}

void TForm1::centreOnScreen()
{
    if (const QScreen* screen = this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

// Shift+F10 opens the context menu of the control with the focus, as the
// Menu key does: the window hands it on as it hands on that key's request.
void TForm1::openContextMenuOfFocus()
{
    QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(), QPoint());
    QCoreApplication::sendEvent(windowHandle(), &request);
}

void TForm1::showPopupMenu(const QPoint& position)
{
    ui->pm1->popup(ui->redt2->viewport()->mapToGlobal(position));
}

// The symbol of the chosen source: the preset list or the custom box.
QString TForm1::symbolChoice() const
{
    return ui->rb1->isChecked() ? ui->cbb1->currentText() : ui->edt4->text();
}

quorvane::Font& TForm1::artFont()
{
    if (!pixelFont_)
        throw std::runtime_error("点阵字体没有加载，无法生成。");
    return pixelFont_->font;
}

// The message panel holds the whole text, from its start, for the user to
// select and copy (a path to open by hand, say) with the mouse or the
// keyboard. Its accessible name carries the message, so that screen readers
// are told of each one, the same message again too (a new name is always
// announced to them, a line edit's text only when it changes).
void TForm1::setMessage(const QString& text)
{
    QLineEdit* panel = ui->stat1Panel2;
    panel->setText(text);
    panel->setCursorPosition(0);
    panel->setToolTip(fitsInPanel(panel, text) ? QString() : text);
    panel->setAccessibleName(QStringLiteral("消息：") + text);
}
