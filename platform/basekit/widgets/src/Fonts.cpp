#include "basekit/widgets/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>

QString GetFixPitchFontName()
{
    const QString family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    return family.isEmpty() ? QStringLiteral("Monospace") : family;
}

QString GetPropoPitchFontName()
{
    QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty() && QGuiApplication::instance() != nullptr)
        family = QGuiApplication::font().family();
    return family.isEmpty() ? QStringLiteral("Sans Serif") : family;
}
