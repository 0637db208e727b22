// SPDX-License-Identifier: GPL-3.0-or-later
#include "CommandSupport.h"

#include "Archive.h"
#include "CliOutput.h"
#include "FileResultText.h"
#include "PhraseFileAccess.h"
#include "Resource.h"
#include "StringTable.h"

#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cstdio>

#include <sys/stat.h>

namespace {

QString OptionText(const char* pszOption, const QString& strValue)
{
    return QLatin1String("--") + QLatin1String(pszOption) + QLatin1Char('=') + strValue;
}

} // namespace

std::optional<QString> CheckPositionalCount(const CCliArguments& arguments, qsizetype nMin, qsizetype nMax,
                                            const char* pszMissing)
{
    const qsizetype nCount = arguments.m_positional.size();
    if (nCount < nMin)
        return FormatString(IDS_CLI_MISSING_ARGUMENT, QLatin1String(pszMissing));
    if (nMax >= 0 && nCount > nMax)
        return FormatString(IDS_CLI_EXTRA_ARGUMENT, arguments.m_positional[nMax]);
    return std::nullopt;
}

std::optional<QString> ParseFormat(const CCliArguments& arguments,
                                   std::initializer_list<CPhraseFormat> allowed,
                                   std::optional<CPhraseFormat> fallback, CPhraseFormat& format)
{
    if (!arguments.Has("format")) {
        if (!fallback)
            return FormatString(IDS_CLI_MISSING_ARGUMENT, QStringLiteral("--format"));
        format = *fallback;
        return std::nullopt;
    }
    const QString strValue = arguments.Value("format");
    const std::optional<CPhraseFormat> named = PhraseFormatFromName(strValue);
    if (!named || std::find(allowed.begin(), allowed.end(), *named) == allowed.end()) {
        QStringList names;
        for (const CPhraseFormat offered : allowed)
            names.append(PhraseFormatName(offered));
        const QString strLast = names.takeLast();
        return FormatStrings(IDS_CLI_EXPECTED_FORMAT,
                             {names.join(QLatin1String(", ")) + QLatin1String(" or ") + strLast, strValue});
    }
    format = *named;
    return std::nullopt;
}

std::optional<QString> ParseDay(const CCliArguments& arguments, const char* pszOption,
                                std::optional<QDate>& day)
{
    if (!arguments.Has(pszOption))
        return std::nullopt;
    const QString strValue = arguments.Value(pszOption);
    const QDate date = QDate::fromString(strValue, Qt::ISODate);
    // The phrase file's dates run from the year 100 to 9999.
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return FormatStrings(IDS_CLI_EXPECTED_DATE,
                             {QLatin1String("--") + QLatin1String(pszOption), strValue});
    day = date;
    return std::nullopt;
}

std::optional<QString> ParseTime(const CCliArguments& arguments, const char* pszOption,
                                 std::optional<QTime>& time)
{
    if (!arguments.Has(pszOption))
        return std::nullopt;
    const QString strValue = arguments.Value(pszOption);
    time = TimeOfDayFromText(strValue);
    if (!time)
        return FormatString(IDS_CLI_BAD_VALUE, OptionText(pszOption, strValue)) + QLatin1Char(' ') +
               LoadString(IDS_CLI_EXPECTED_TIME);
    return std::nullopt;
}

std::optional<QString> ParseDayAndTime(const CCliArguments& arguments, std::optional<QDate>& day,
                                       std::optional<QTime>& time)
{
    if (std::optional<QString> error = ParseDay(arguments, "date", day))
        return error;
    return ParseTime(arguments, "time", time);
}

std::optional<QString> ParseIndices(const CCliArguments& arguments, qsizetype nFirst,
                                    std::set<std::int64_t>& indices)
{
    for (qsizetype i = nFirst; i < arguments.m_positional.size(); ++i) {
        bool bOk = false;
        const qlonglong nIndex = arguments.m_positional[i].toLongLong(&bOk);
        if (!bOk || nIndex < 1)
            return FormatString(IDS_CLI_EXPECTED_INDEX, arguments.m_positional[i]);
        indices.insert(nIndex - 1);
    }
    return std::nullopt;
}

QString CheckIndices(const std::set<std::int64_t>& indices, std::int64_t nRecords)
{
    if (!indices.empty() && *indices.rbegin() >= nRecords)
        return FormatString(IDS_CLI_NO_SUCH_PHRASE, QString::number(*indices.rbegin() + 1));
    return QString();
}

QString SourceName(const QString& strSource)
{
    return strSource == QLatin1String("-") ? LoadString(IDS_CLI_STANDARD_INPUT) : strSource;
}

std::optional<QString> ReadSource(const QString& strSource, QByteArray& bytes)
{
    if (strSource == QLatin1String("-")) {
        QFile input;
        if (!input.open(stdin, QIODevice::ReadOnly))
            return CommandMessage(CFileResult::Failed(SourceName(strSource)));
        bytes = input.readAll();
        return std::nullopt;
    }
    // The phrase file's reader opens any file with the window's checks and texts.
    if (const std::optional<CCliOutcome> failure =
            OpenPhraseFile(strSource, false, [&](CArchive& ar) { bytes = ar.GetDevice()->readAll(); }))
        return failure->m_strMessage;
    return std::nullopt;
}

bool IsSameFile(const QString& strFirst, const QString& strSecond)
{
    struct stat first = {};
    struct stat second = {};
    return ::stat(QFile::encodeName(strFirst).constData(), &first) == 0 &&
           ::stat(QFile::encodeName(strSecond).constData(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}
