// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QLocale>
#include <QTranslator>

namespace quorvane {

// Qt's own texts — the file dialog's labels and buttons, the context menus
// of text boxes — in the language of `locale`, from the translations
// installed with Qt (Debian package qt6-translations-l10n). Does nothing
// when Qt has no translation for the locale or the package is missing.
void installQtTranslations(QTranslator& translator, const QLocale& locale);

}  // namespace quorvane
