#include "basekit/widgets/Fonts.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>

QString GetFixPitchFontName()
{
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system may name an alias ("Monospace"); font lists show the
    // installed family it stands for.
    QString family = QGuiApplication::instance() != nullptr ? QFontInfo(fixed).family() : fixed.family();
    if (family.isEmpty())
        family = fixed.family();
    return family.isEmpty() ? QStringLiteral("Monospace") : family;
}

QString GetPropoPitchFontName()
{
    QString family = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    if (family.isEmpty() && QGuiApplication::instance() != nullptr)
        family = QGuiApplication::font().family();
    return family.isEmpty() ? QStringLiteral("Sans Serif") : family;
}
