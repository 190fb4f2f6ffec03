/*
 * Starts another program detached, by default from the application's own folder, and tells the
 * user when that fails. Execute resolves the name with ProgramPath, checks the file and starts it;
 * each failure goes through refuse, which shows the message and supplies the 0 to return. A result
 * of 1 means started, not finished.
 */
#include "basekit/widgets/ExecuteProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

#include "basekit/Interaction.h"
#include "rdl/LangText.h"

namespace {

constexpr char kModule[] = "Basekit";

int refuse(const char* key, const QString& path, const QString& title)
{
    EcrMessage message;
    message.module = kModule;
    message.key = key;
    // The user needs the name to tell which part of the suite is missing;
    // the folder would only confuse.
    const QString text = QString::fromStdString(LoadLangText(kModule, key));
    message.text = QString(text).replace(QLatin1String("%1"), QFileInfo(path).fileName()).toStdString();
    message.caption = title.toStdString();
    message.icon = ECR_ICON_STOP;
    message.buttons = ECR_BUTTONS_OK;
    GetEcrInteraction().MessageBox(message);
    return 0;
}

}  // namespace

// On Windows "tool" becomes "tool.exe", elsewhere "tool.exe" becomes "tool". An absolute path
// keeps its folder, and an empty name stays empty, which Execute reports as not found.
QString CExecuteProcess::ProgramPath(const QString& program)
{
    QString name = program;
    if (name.isEmpty())
        return QString();
#if defined(_WIN32)
    if (!name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name += QLatin1String(".exe");
#else
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        name.chop(4);
#endif
    return QDir::cleanPath(QDir(QCoreApplication::applicationDirPath()).filePath(name));
}

int CExecuteProcess::Execute(const QString& program, const QStringList& arguments, const QString& title,
                             QWidget* /*parent*/)
{
    const QString path = ProgramPath(program);
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile())
        return refuse("CRDS_BASEKIT_PROGRAM_NOTFOUND", path, title);
    // Checked apart from existence, so the message does not call a present file missing.
    if (!file.isExecutable())
        return refuse("CRDS_BASEKIT_PROGRAM_STARTFAILED", path, title);
    QProcess process;
    process.setProgram(path);
    process.setArguments(arguments);
    if (!process.startDetached())
        return refuse("CRDS_BASEKIT_PROGRAM_STARTFAILED", path, title);
    return 1;
}

int CExecuteProcess::Execute(const QString& program, const QString& commandLine, const QString& title, QWidget* parent)
{
    // Splits at spaces without a shell: -f "a b" gives the two arguments -f and a b.
    return Execute(program, QProcess::splitCommand(commandLine), title, parent);
}
