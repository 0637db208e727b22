// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommand.h"

#include "CliOutput.h"
#include "CommandSupport.h"
#include "ConflictCopies.h"
#include "MergeFiles.h"
#include "Resource.h"
#include "StringTable.h"

#include <QFile>

CCliOutcome OnMerge(const CCliArguments& arguments)
{
    const bool bConflicts = arguments.Has("conflicts");
    std::optional<QString> error;
    if (bConflicts)
        error = CheckPositionalCount(arguments, 1, 1, "FILE");
    else
        error = CheckPositionalCount(arguments, 2, -1, arguments.m_positional.isEmpty() ? "FILE" : "OTHER");
    if (!error && bConflicts && arguments.Has("base"))
        error = FormatString(IDS_CLI_EXCLUSIVE, QStringLiteral("--base, --conflicts"));
    if (!error && arguments.Has("keep") && !bConflicts)
        error = LoadString(IDS_CLI_KEEP_WITHOUT_CONFLICTS);
    if (!error && arguments.Has("base") && arguments.m_positional.size() != 2)
        error = LoadString(IDS_CLI_BASE_ONE_OTHER);
    if (error)
        return CCliOutcome::UsageError(*error);

    const QString& strPath = arguments.m_positional.front();
    QList<CMergedFile> others;
    const QStringList otherPaths = bConflicts ? FindConflictCopies(strPath) : arguments.m_positional.mid(1);
    for (const QString& strOther : otherPaths)
        others.append(CMergedFile{strOther, {}});
    if (others.isEmpty()) {
        WriteStandardOutput(FormatString(IDS_CLI_NO_CONFLICTS, strPath) + QLatin1Char('\n'));
        return CCliOutcome::Done();
    }

    const CCliOutcome outcome = MergeFiles(strPath, others, arguments.Value("base"), arguments.Value("o"));
    if (outcome.m_status != CCliOutcome::done)
        return outcome;
    WriteStandardOutput(DescribeMerges(others));
    if (!bConflicts || arguments.Has("keep"))
        return outcome;
    // Only now that the merged file is safely written do the copies go.
    QStringList kept;
    for (const CMergedFile& other : others) {
        if (QFile::remove(other.m_strPath))
            WriteStandardOutput(FormatString(IDS_CLI_REMOVED_COPY, other.m_strPath) + QLatin1Char('\n'));
        else
            kept.append(other.m_strPath);
    }
    if (!kept.isEmpty())
        return CCliOutcome::FileError(FormatString(IDS_CLI_COPY_NOT_REMOVED, kept.join(QLatin1String(", "))));
    return outcome;
}
