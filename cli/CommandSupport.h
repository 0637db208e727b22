// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliCommand.h"
#include "PhraseFormats.h"

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QTime>

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <set>

// The small checks the commands share. Each returns a usage error's text when the argument is wrong,
// or nothing.

// The positional arguments must number at least nMin and at most nMax (below 0: no limit).
std::optional<QString> CheckPositionalCount(const CCliArguments& arguments, qsizetype nMin, qsizetype nMax,
                                            const char* pszMissing);

// --format VALUE among the allowed ones, or fallback when not given (nothing: --format is required).
std::optional<QString> ParseFormat(const CCliArguments& arguments,
                                   std::initializer_list<CPhraseFormat> allowed,
                                   std::optional<CPhraseFormat> fallback, CPhraseFormat& format);

// An ISO 8601 date (2026-12-15) or time (14:30:05, 14:30) given with option pszOption.
std::optional<QString> ParseDay(const CCliArguments& arguments, const char* pszOption,
                                std::optional<QDate>& day);
std::optional<QString> ParseTime(const CCliArguments& arguments, const char* pszOption,
                                 std::optional<QTime>& time);
// --date and --time, as the two above.
std::optional<QString> ParseDayAndTime(const CCliArguments& arguments, std::optional<QDate>& day,
                                       std::optional<QTime>& time);

// The positions from the positional arguments from nFirst on: 1 = oldest in the text, 0 here.
std::optional<QString> ParseIndices(const CCliArguments& arguments, qsizetype nFirst,
                                    std::set<std::int64_t>& indices);
// The refusal of positions beyond the file's records.
QString CheckIndices(const std::set<std::int64_t>& indices, std::int64_t nRecords);

// The bytes of a source file, or of the standard input for "-"; a file error's text on failure.
std::optional<QString> ReadSource(const QString& strSource, QByteArray& bytes);
// The name a source is told by in messages.
QString SourceName(const QString& strSource);

// Whether two paths name one file, also through other names, symbolic links or hard links; false
// when either cannot be reached.
bool IsSameFile(const QString& strFirst, const QString& strSecond);
