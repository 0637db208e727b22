// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommand.h"

#include "CommandSupport.h"
#include "OpenFormatReaders.h"
#include "PhraseFileAccess.h"

#include <QDateTime>

CCliOutcome OnImport(const CCliArguments& arguments)
{
    CPhraseFormat format = CPhraseFormat::json;
    std::optional<QString> error = CheckPositionalCount(arguments, 1, 2, "FILE");
    if (!error)
        error = ParseFormat(arguments,
                            {CPhraseFormat::text, CPhraseFormat::tsv, CPhraseFormat::csv, CPhraseFormat::json,
                             CPhraseFormat::markdown},
                            std::nullopt, format);
    if (error)
        return CCliOutcome::UsageError(*error);

    const QString strSource = arguments.m_positional.value(1, QStringLiteral("-"));
    QByteArray bytes;
    if (const std::optional<QString> readError = ReadSource(strSource, bytes))
        return CCliOutcome::FileError(*readError);
    if (const std::optional<QString> sourceError = CheckTextSource(bytes, format, SourceName(strSource)))
        return CCliOutcome::FileError(*sourceError);
    CPhraseList imported;
    std::optional<QString> formatError;
    switch (format) {
    case CPhraseFormat::csv:
        formatError = ReadCsvPhrases(bytes, SourceName(strSource), imported);
        break;
    case CPhraseFormat::json:
        formatError = ReadJsonPhrases(bytes, SourceName(strSource), imported);
        break;
    case CPhraseFormat::tsv:
        formatError = ReadTsvPhrases(bytes, SourceName(strSource), imported);
        break;
    case CPhraseFormat::markdown:
        formatError = ReadMarkdownPhrases(bytes, SourceName(strSource), imported);
        break;
    default:
        formatError = ReadTextPhrases(bytes, QDateTime::currentDateTime(), imported);
        break;
    }
    if (formatError)
        return CCliOutcome::FileError(*formatError);

    return UpdatePhraseFile(arguments.m_positional.front(), true, [&](std::int64_t, CPhraseFileEdit& edit) {
        edit.m_appended = std::move(imported);
        return QString();
    });
}
