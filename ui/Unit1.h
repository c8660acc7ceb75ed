// SPDX-License-Identifier: GPL-2.0-or-later
// The window keeps its Delphi-style names on purpose (TForm1, Unit1, edt1,
// cbb1, btn1, …): they are the names the window has always had, which its
// documentation and users' scripts use. The rest of the code follows the
// library's vocabulary (see generation/quorvane.h).
#pragma once

#include <QCoreApplication>
#include <QMainWindow>
#include <QTranslator>
#include <QUrl>
#include <memory>
#include <optional>
#include <string>

#include "generation/quorvane.h"
#include "ui/help_launcher.h"
#include "ui/provision.h"

namespace Ui {
class TForm1;
}

// The main window. Its controls are laid out in Unit1.ui; the handlers read
// them, call the generation library and write the results back.
class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // `fontPath` is the pixel font file the window draws with, written there
    // from the built-in font when it is missing;
    // `helpAddress` is the page 帮助 opens.
    TForm1(const QString& fontPath, const QUrl& helpAddress, QWidget* parent = nullptr);
    ~TForm1() override;

    const QUrl& helpAddress() const { return helpAddress_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void FormCreate();
    void FormDestroy();
    void btn1Click();
    void btn2Click();
    void rb1Click();
    void rb2Click();
    void C1Click();
    // The popup menu's other ways to take the art shown: drawn vertically or
    // inverted to the clipboard, or saved as a picture.
    void copyVertical();
    void copyInverted();
    void saveAsPicture();

    template <typename Sender, typename Signal>
    void connectHandler(Sender* sender, Signal signal, void (TForm1::*handler)());
    void runHandler(void (TForm1::*handler)());

    void afterFirstDrawing();
    void applyFonts();
    void applyPixelFont();
    void showArtInPixelFont();
    void fitArtToView();
    QFont artViewFont(int pixelSize) const;
    void fillPresetSymbols();
    void nameSymbolListParts();
    void fillStatusBar();
    void centreOnScreen();
    void showPopupMenu(const QPoint& position);
    void openContextMenuOfFocus();
    void offerCopyOfText();
    void sayHelpPageDidNotOpen(const QString& reason);
    void sayHelpPageIsNotInstalled();
    QString symbolChoice() const;
    quorvane::Font& artFont();
    void setMessage(const QString& text);
    void keepShownArt(const std::string& text, const quorvane::ArtStyle& style);
    std::string artShown(const quorvane::Layout& layout, quorvane::Format format);
    void copyArtShown(const quorvane::Layout& layout);

    std::unique_ptr<Ui::TForm1> ui;
    QString fontPath_;
    QUrl helpAddress_;
    quorvane::HelpLauncher* helpLauncher_;
    std::optional<quorvane::ProvisionedFont> pixelFont_;
    // What the last successful Generate drew, which the view shows until
    // the next one: text and style, as UTF-8.
    struct ShownArt {
        std::string text;
        quorvane::ArtStyle style;
    };
    std::optional<ShownArt> shownArt_;
    QTranslator qtTranslator_;
    bool firstDrawingDone_ = false;
};
