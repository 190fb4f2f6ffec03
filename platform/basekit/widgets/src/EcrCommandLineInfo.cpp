/*
 * Splits the program's arguments into options, stored without their leading sign, and parameters,
 * which callers read by index. Each parse replaces the result of the one before.
 */
#include "basekit/widgets/EcrCommandLineInfo.h"

#include <QCoreApplication>

void CEcrCommandLineInfo::ParseCommandLine()
{
    QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty())
        arguments.removeFirst();
    ParseCommandLine(arguments);
}

void CEcrCommandLineInfo::ParseCommandLine(const QStringList& arguments)
{
    m_options.clear();
    m_parameters.clear();
    for (const QString& argument : arguments) {
        if (IsOption(argument))
            m_options.append(argument.mid(1));
        else
            m_parameters.append(argument);
    }
}

QString CEcrCommandLineInfo::GetOptionAt(int index) const
{
    // An index out of range gives a null string, not an error.
    return index >= 0 && index < m_options.size() ? m_options.at(index) : QString();
}

QString CEcrCommandLineInfo::GetParameterAt(int index) const
{
    return index >= 0 && index < m_parameters.size() ? m_parameters.at(index) : QString();
}

// A lone "-" counts as an option with empty text, while "-o=a/b" contains a slash and so becomes a
// parameter.
bool CEcrCommandLineInfo::IsOption(const QString& argument)
{
    if (!argument.startsWith(u'/') && !argument.startsWith(u'-'))
        return false;
    // "/tmp/FILE001P.TXT" is a path, not a switch.
    const QStringView rest = QStringView(argument).mid(1);
    return !rest.contains(u'/') && !rest.contains(u'\\');
}
