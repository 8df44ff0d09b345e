/*
 * Exposes build-time settings as runtime values and reads the legal-state date from a bundled
 * resource.
 */
#include "shell/buildinfo.h"

#include <buildconfig.h>

#include <QFile>

bool IsPrereleaseBuild()
{
    return VOLTARIS_PRERELEASE_BUILD != 0;
}

QString InstalledProgramDirectory()
{
    return QStringLiteral(VOLTARIS_INSTALLED_PROGRAM_DIR);
}

QString ProgramVersion()
{
    return QStringLiteral(VOLTARIS_VERSION);
}

QString LegalStateDate()
{
    QFile file(QStringLiteral(":/content/stan-prawny.txt"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The first trimmed line that is not blank and does not start with '#' is the date; an
    // unopenable resource, or one with only blanks and '#' lines, gives an empty string.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    for (const QString &line : lines) {
        QString text = line.trimmed();
        if (!text.isEmpty() && !text.startsWith(u'#'))
            return text;
    }
    return {};
}
