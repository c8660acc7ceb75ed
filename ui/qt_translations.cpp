// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/qt_translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>

namespace quorvane {

// "qtbase" holds every text of Qt's widgets; the "qt" catalogue would add
// those of modules the window does not use.
void installQtTranslations(QTranslator& translator, const QLocale& locale)
{
    if (translator.load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
}

}  // namespace quorvane
