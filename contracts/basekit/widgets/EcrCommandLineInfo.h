#pragma once
// The command line of a program of the suite, split into options and
// parameters.
//
// An option is an argument that starts with '/' or '-' and holds no further
// path separator: "/S", "-GP", "/LAUNCHREG". It is kept without that first
// character ("S", "GP", "LAUNCHREG"), in the order given and as typed (callers
// compare as they need); a lone '/' or '-' is an empty option. Everything
// else is a parameter, among them absolute paths such as
// "/home/shop/FILE001P.TXT", which would otherwise look like an option on
// systems whose paths start with a slash.

#include <QString>
#include <QStringList>

#include "basekit/widgets/Export.h"

class BASEKITWIDGETS_API CEcrCommandLineInfo {
public:
    CEcrCommandLineInfo() = default;

    // Reads the running program's arguments (QCoreApplication::arguments(),
    // the program itself left out). Needs the application object.
    void ParseCommandLine();
    // Reads the given arguments (the program itself not among them).
    void ParseCommandLine(const QStringList& arguments);

    int GetOptionCount() const { return static_cast<int>(m_options.size()); }
    // Option `index` (from 0) without its leading '/' or '-'; "" when there
    // is no such option.
    QString GetOptionAt(int index) const;

    int GetParameterCount() const { return static_cast<int>(m_parameters.size()); }
    // Parameter `index` (from 0); "" when there is no such parameter.
    QString GetParameterAt(int index) const;

    // Whether `argument` is an option by the rule above.
    static bool IsOption(const QString& argument);

private:
    QStringList m_options;
    QStringList m_parameters;
};
