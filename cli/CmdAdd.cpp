// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommand.h"

#include "CommandSupport.h"
#include "OpenFormatReaders.h"
#include "PhraseFileAccess.h"
#include "Resource.h"
#include "StringTable.h"

#include <QDateTime>
#include <QFileInfo>

namespace {

// Whether the first argument names the file: always without $TELLAMO_FILE; with it, when it names
// a phrase file or any file that exists.
bool FirstNamesFile(const QStringList& positional, const QString& strDefaultFile)
{
    if (strDefaultFile.isEmpty())
        return true;
    const QString& strFirst = positional.front();
    return strFirst.endsWith(QLatin1Char('.') + LoadString(IDS_FILE_EXTENSION)) ||
           QFileInfo(strFirst).isFile();
}

} // namespace

CCliOutcome OnAdd(const CCliArguments& arguments)
{
    const QString strDefaultFile = qEnvironmentVariable("TELLAMO_FILE");
    std::optional<QDate> day;
    std::optional<QTime> time;
    std::optional<QString> error = CheckPositionalCount(arguments, 1, -1, "TEXT");
    if (!error)
        error = ParseDay(arguments, "date", day);
    if (!error)
        error = ParseTime(arguments, "time", time);
    if (error)
        return CCliOutcome::UsageError(*error);

    const bool bFileGiven = FirstNamesFile(arguments.m_positional, strDefaultFile);
    const QString strPath = bFileGiven ? arguments.m_positional.front() : strDefaultFile;
    const QStringList words = arguments.m_positional.mid(bFileGiven ? 1 : 0);
    if (words.isEmpty())
        return CCliOutcome::UsageError(FormatString(IDS_CLI_MISSING_ARGUMENT, QStringLiteral("TEXT")));

    // As the window's pickers: what is not given is now.
    const QDateTime now = QDateTime::currentDateTime();
    CPhraseList added;
    if (words == QStringList{QStringLiteral("-")}) {
        QByteArray bytes;
        if (const std::optional<QString> readError = ReadSource(words.front(), bytes))
            return CCliOutcome::FileError(*readError);
        if (const std::optional<QString> sourceError =
                CheckTextSource(bytes, CPhraseFormat::text, SourceName(words.front())))
            return CCliOutcome::FileError(*sourceError);
        ReadTextPhrases(bytes, now, added);
    } else {
        added.push_back(std::make_unique<CPhrase>());
        added.back()->m_strPhrase = words.join(QLatin1Char(' '));
    }
    for (const CPhrasePtr& pPhrase : added) {
        SetDayAndTime(day.value_or(now.date()), time.value_or(now.time()), *pPhrase);
        pPhrase->m_bQuestion = arguments.Has("checked");
    }

    return UpdatePhraseFile(strPath, true, [&](std::int64_t, CPhraseFileEdit& edit) {
        edit.m_appended = std::move(added);
        return QString();
    });
}
