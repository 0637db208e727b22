// SPDX-License-Identifier: GPL-3.0-or-later
#include "OpenFormatReaders.h"

#include "Archive.h"
#include "PhraseFile.h"
#include "PhraseFormats.h"
#include "Resource.h"
#include "StringTable.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>

#include <bit>
#include <limits>

namespace {

QString SourceError(const QString& strSource, qsizetype nRecord, const QString& strDetail = QString())
{
    QString strText = FormatString(IDS_CLI_SOURCE_FORMAT, strSource);
    if (nRecord > 0)
        strText += QLatin1Char(' ') + FormatString(IDS_CLI_SOURCE_RECORD, QString::number(nRecord));
    if (!strDetail.isEmpty())
        strText += QLatin1Char(' ') + strDetail;
    return strText;
}

// Whether the bytes read as a phrase file from the count to the last byte. The format has no
// signature, but text seldom gets through a count and its records without a byte left over.
bool IsPhraseFile(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    CArchive ar(&buffer, CArchive::load);
    const std::int32_t nCount = ReadPhraseCount(ar);
    for (std::int32_t i = 0; i < nCount && ar.IsOk(); ++i)
        SkipPhrase(ar);
    return ar.IsOk() && ar.GetRemaining() == 0;
}

// The line, from 1, of the first byte that is not UTF-8, or NUL when bNulAllowed is not set; 0 when
// there is none. A line feed is never part of a longer UTF-8 sequence, so lines can be checked alone.
qsizetype FirstLineNotText(QByteArrayView bytes, bool bNulAllowed)
{
    const auto isText = [&](QByteArrayView part) {
        return (bNulAllowed || !part.contains('\0')) && part.isValidUtf8();
    };
    if (isText(bytes))
        return 0;
    qsizetype nLine = 1;
    while (!bytes.isEmpty()) {
        const qsizetype nEnd = bytes.indexOf('\n');
        if (!isText(nEnd < 0 ? bytes : bytes.first(nEnd)))
            return nLine;
        bytes = nEnd < 0 ? QByteArrayView() : bytes.sliced(nEnd + 1);
        ++nLine;
    }
    return 0;
}

QString Decode(const QByteArray& bytes)
{
    QString strText = QString::fromUtf8(bytes);
    if (strText.startsWith(QChar(0xFEFF)))
        strText.remove(0, 1);
    return strText;
}

// An optional day or time from its text: empty means none; anything else must be ISO 8601.
bool ParseDayText(const QString& strText, std::optional<QDate>& day)
{
    if (strText.isEmpty())
        return true;
    const QDate date = QDate::fromString(strText, Qt::ISODate);
    if (!date.isValid() || date.year() < 100 || date.year() > 9999)
        return false;
    day = date;
    return true;
}

bool ParseTimeText(const QString& strText, std::optional<QTime>& time)
{
    if (strText.isEmpty())
        return true;
    time = TimeOfDayFromText(strText);
    return time.has_value();
}

bool ParseCheckText(const QString& strText, bool& bChecked)
{
    const QString strValue = strText.trimmed().toLower();
    if (strValue == QLatin1String("true") || strValue == QLatin1String("1") ||
        strValue == QLatin1String("x")) {
        bChecked = true;
        return true;
    }
    bChecked = false;
    return strValue.isEmpty() || strValue == QLatin1String("false") || strValue == QLatin1String("0");
}

// RFC 4180 records; false for a quoted field left open.
bool SplitCsv(const QString& strText, QList<QStringList>& records)
{
    QStringList record;
    QString strField;
    bool bQuoted = false;
    bool bAny = false; // the record has begun
    const qsizetype nSize = strText.size();
    for (qsizetype i = 0; i < nSize; ++i) {
        const QChar ch = strText[i];
        if (bQuoted) {
            if (ch != QLatin1Char('"'))
                strField += ch;
            else if (i + 1 < nSize && strText[i + 1] == QLatin1Char('"'))
                strField += strText[++i];
            else
                bQuoted = false;
            continue;
        }
        if (ch == QLatin1Char('"')) {
            bQuoted = true;
            bAny = true;
        } else if (ch == QLatin1Char(',')) {
            record.append(std::exchange(strField, QString()));
            bAny = true;
        } else if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (ch == QLatin1Char('\r') && i + 1 < nSize && strText[i + 1] == QLatin1Char('\n'))
                ++i;
            // A blank line holds no record.
            if (bAny || !strField.isEmpty()) {
                record.append(std::exchange(strField, QString()));
                records.append(std::exchange(record, QStringList()));
            }
            bAny = false;
        } else {
            strField += ch;
        }
    }
    if (bQuoted)
        return false;
    if (bAny || !strField.isEmpty()) {
        record.append(strField);
        records.append(record);
    }
    return true;
}

// Where a field of a record does not hold what its column takes.
QString FieldError(const QString& strSource, qsizetype nRecord, const char* pszField, int nExpectedId)
{
    return SourceError(strSource, 0,
                       FormatStrings(IDS_CLI_SOURCE_FIELD, {QString::number(nRecord), QLatin1String(pszField),
                                                            LoadString(nExpectedId)}));
}

// Records under a header naming the columns checked, date, time and phrase (phrase required; any
// order; other columns ignored). Record 1 is the header.
std::optional<QString> ReadTablePhrases(const QList<QStringList>& records, const QString& strSource,
                                        CPhraseList& phrases)
{
    if (records.isEmpty())
        return std::nullopt;

    qsizetype nChecked = -1, nDate = -1, nTime = -1, nPhrase = -1;
    const QStringList& header = records.front();
    for (qsizetype i = 0; i < header.size(); ++i) {
        const QString strName = header[i].trimmed().toLower();
        qsizetype* const pColumn = strName == QLatin1String("checked")  ? &nChecked
                                   : strName == QLatin1String("date")   ? &nDate
                                   : strName == QLatin1String("time")   ? &nTime
                                   : strName == QLatin1String("phrase") ? &nPhrase
                                                                        : nullptr;
        if (pColumn && *pColumn < 0)
            *pColumn = i;
    }
    if (nPhrase < 0)
        return SourceError(strSource, 0, LoadString(IDS_CLI_NO_PHRASE_COLUMN));

    CPhraseList read;
    for (qsizetype nRecord = 1; nRecord < records.size(); ++nRecord) {
        const QStringList& fields = records[nRecord];
        const auto field = [&](qsizetype nColumn) {
            return nColumn >= 0 ? fields.value(nColumn) : QString();
        };
        CPhrase phrase;
        std::optional<QDate> day;
        std::optional<QTime> time;
        if (!ParseCheckText(field(nChecked), phrase.m_bQuestion))
            return FieldError(strSource, nRecord + 1, "checked", IDS_CLI_FIELD_CHECK);
        if (!ParseDayText(field(nDate).trimmed(), day))
            return FieldError(strSource, nRecord + 1, "date", IDS_CLI_FIELD_DATE);
        if (!ParseTimeText(field(nTime).trimmed(), time))
            return FieldError(strSource, nRecord + 1, "time", IDS_CLI_FIELD_TIME);
        if (nPhrase >= fields.size())
            return FieldError(strSource, nRecord + 1, "phrase", IDS_CLI_FIELD_MISSING);
        SetDayAndTime(day, time, phrase);
        phrase.m_strPhrase = fields[nPhrase];
        read.push_back(std::move(phrase));
    }
    std::move(read.begin(), read.end(), std::back_inserter(phrases));
    return std::nullopt;
}

// A field as the text and TSV forms escape it: \\ \t \n \r \0; any other backslash stays.
QString UnescapeLine(QStringView field)
{
    QString strText;
    strText.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar ch = field[i];
        if (ch != QLatin1Char('\\') || i + 1 >= field.size()) {
            strText += ch;
            continue;
        }
        switch (field[i + 1].unicode()) {
        case u'\\':
            strText += QLatin1Char('\\');
            break;
        case u't':
            strText += QLatin1Char('\t');
            break;
        case u'n':
            strText += QLatin1Char('\n');
            break;
        case u'r':
            strText += QLatin1Char('\r');
            break;
        case u'0':
            strText += QChar(0);
            break;
        default:
            strText += ch;
            continue;
        }
        ++i;
    }
    return strText;
}

// A backslash before ASCII punctuation is Markdown's escape of that character.
QString UnescapeMarkdown(QStringView text)
{
    QString strText;
    strText.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size() && IsAsciiPunctuation(text[i + 1].unicode()))
            ++i;
        strText += text[i];
    }
    return strText;
}

bool ReadStatus(const QJsonValue& value, std::int32_t& nStatus)
{
    const double d = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || d != std::trunc(d) || d < std::numeric_limits<std::int32_t>::min() ||
        d > std::numeric_limits<std::int32_t>::max())
        return false;
    nStatus = static_cast<std::int32_t>(d);
    return true;
}

// A day count as export writes it: a number, or "0x" and its 64 bits in hexadecimal.
bool ReadDayCount(const QJsonValue& value, double& dt)
{
    if (value.isDouble()) {
        dt = value.toDouble();
        return true;
    }
    const QString strText = value.toString();
    if (!strText.startsWith(QLatin1String("0x")) || strText.size() > 18 || strText.size() < 3)
        return false;
    bool bOk = false;
    const quint64 nBits = strText.mid(2).toULongLong(&bOk, 16);
    dt = std::bit_cast<double>(nBits);
    return bOk;
}

// The exact value stored under name + "Status" and name + "Days", when both are there.
bool ReadStoredValue(const QJsonObject& object, const QString& strName, std::optional<COleDateTime>& stored)
{
    const QJsonValue status = object.value(strName + QLatin1String("Status"));
    const QJsonValue days = object.value(strName + QLatin1String("Days"));
    if (status.isUndefined() && days.isUndefined())
        return true;
    COleDateTime value;
    if (!ReadStatus(status, value.m_status) || !ReadDayCount(days, value.m_dt))
        return false;
    stored = value;
    return true;
}

bool ReadOptionalText(const QJsonObject& object, const char* pszName, QString& strText)
{
    const QJsonValue value = object.value(QLatin1String(pszName));
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    strText = value.toString();
    return true;
}

bool ReadJsonPhrase(const QJsonValue& entry, CPhrase& phrase)
{
    if (!entry.isObject())
        return false;
    const QJsonObject object = entry.toObject();
    const QJsonValue text = object.value(QLatin1String("phrase"));
    const QJsonValue checked = object.value(QLatin1String("checked"));
    if (!text.isString() || !(checked.isUndefined() || checked.isBool()))
        return false;
    QString strDate;
    QString strTime;
    std::optional<QDate> day;
    std::optional<QTime> time;
    std::optional<COleDateTime> storedDate;
    std::optional<COleDateTime> storedTime;
    if (!ReadOptionalText(object, "date", strDate) || !ReadOptionalText(object, "time", strTime) ||
        !ParseDayText(strDate, day) || !ParseTimeText(strTime, time) ||
        !ReadStoredValue(object, QStringLiteral("date"), storedDate) ||
        !ReadStoredValue(object, QStringLiteral("time"), storedTime))
        return false;
    SetDayAndTime(day, time, phrase);
    if (storedDate)
        phrase.m_date = *storedDate;
    if (storedTime)
        phrase.m_time = *storedTime;
    phrase.m_strPhrase = text.toString();
    phrase.m_bQuestion = checked.toBool();
    return true;
}

} // namespace

std::optional<QString> CheckTextSource(const QByteArray& bytes, CPhraseFormat format,
                                       const QString& strSource)
{
    if (bytes.isEmpty())
        return std::nullopt;
    if (IsPhraseFile(bytes))
        return FormatString(IDS_CLI_SOURCE_PHRASE_FILE, strSource);
    if (const qsizetype nLine = FirstLineNotText(bytes, format == CPhraseFormat::csv))
        return FormatString(IDS_CLI_SOURCE_NOT_TEXT, strSource) + QLatin1Char(' ') +
               FormatString(IDS_CLI_SOURCE_LINE, QString::number(nLine));
    return std::nullopt;
}

std::optional<QString> ReadTextPhrases(const QByteArray& bytes, const QDateTime& now, CPhraseList& phrases)
{
    QStringList lines = Decode(bytes).split(QLatin1Char('\n'));
    // The line break that ends the last line starts no phrase.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    for (QString& strLine : lines) {
        if (strLine.endsWith(QLatin1Char('\r')))
            strLine.chop(1);
        CPhrase phrase;
        SetDayAndTime(now.date(), now.time(), phrase);
        phrase.m_strPhrase = std::move(strLine);
        phrases.push_back(std::move(phrase));
    }
    return std::nullopt;
}

std::optional<QString> ReadCsvPhrases(const QByteArray& bytes, const QString& strSource, CPhraseList& phrases)
{
    QList<QStringList> records;
    if (!SplitCsv(Decode(bytes), records))
        return SourceError(strSource, 0,
                           FormatString(IDS_CLI_QUOTE_OPEN, QString::number(records.size() + 1)));
    return ReadTablePhrases(records, strSource, phrases);
}

std::optional<QString> ReadTsvPhrases(const QByteArray& bytes, const QString& strSource, CPhraseList& phrases)
{
    QList<QStringList> records;
    const QString strText = Decode(bytes);
    for (QStringView line : QStringView(strText).split(QLatin1Char('\n'))) {
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // Only a line with nothing on it holds no record: a phrase of no text still has its tabs.
        if (line.isEmpty())
            continue;
        QStringList fields;
        for (const QStringView field : line.split(QLatin1Char('\t')))
            fields.append(UnescapeLine(field));
        records.append(fields);
    }
    return ReadTablePhrases(records, strSource, phrases);
}

std::optional<QString> ReadMarkdownPhrases(const QByteArray& bytes, const QString& strSource,
                                           CPhraseList& phrases)
{
    static const QRegularExpression item(QStringLiteral("^[-*+] \\[([ xX])\\](?: (.*))?$"));
    static const QRegularExpression moment(
        QStringLiteral("^(?:(\\d{4}-\\d{2}-\\d{2})(?: |$))?(?:(\\d{2}:\\d{2}:\\d{2})(?: |$))?"));
    const QString strText = Decode(bytes);
    const QList<QStringView> lines = QStringView(strText).split(QLatin1Char('\n'));
    CPhraseList read;
    QString strPhrase;
    qsizetype nBlankLines = 0;
    const auto finish = [&] {
        if (!read.empty())
            read.back().m_strPhrase = UnescapeMarkdown(strPhrase);
    };
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QStringView line = lines[i];
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (line.trimmed().isEmpty() && !line.startsWith(QLatin1String("  "))) {
            ++nBlankLines;
            continue;
        }
        if (line.startsWith(QLatin1String("  ")) && !read.empty()) {
            // A further line of the phrase, blank lines before it included.
            strPhrase += QString(nBlankLines + 1, QLatin1Char('\n'));
            strPhrase += line.mid(2);
            nBlankLines = 0;
            continue;
        }
        const QRegularExpressionMatch match = item.match(line);
        if (!match.hasMatch())
            return SourceError(strSource, 0, FormatString(IDS_CLI_MARKDOWN_ITEM, QString::number(i + 1)));
        finish();
        nBlankLines = 0;
        const QString strRest = match.captured(2);
        const QRegularExpressionMatch when = moment.match(strRest);
        std::optional<QDate> day;
        std::optional<QTime> time;
        if (!ParseDayText(when.captured(1), day) || !ParseTimeText(when.captured(2), time))
            return SourceError(strSource, 0, FormatString(IDS_CLI_MARKDOWN_ITEM, QString::number(i + 1)));
        CPhrase phrase;
        SetDayAndTime(day, time, phrase);
        phrase.m_bQuestion = match.captured(1) != QLatin1String(" ");
        read.push_back(std::move(phrase));
        strPhrase = strRest.mid(when.capturedLength());
    }
    finish();
    std::move(read.begin(), read.end(), std::back_inserter(phrases));
    return std::nullopt;
}

std::optional<QString> ReadJsonPhrases(const QByteArray& bytes, const QString& strSource,
                                       CPhraseList& phrases)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return SourceError(strSource, 0,
                           error.errorString() + QLatin1String(" (") + QString::number(error.offset) +
                               QLatin1Char(')'));
    if (!document.isArray())
        return SourceError(strSource, 0);
    const QJsonArray entries = document.array();
    CPhraseList read;
    read.reserve(static_cast<std::size_t>(entries.size()));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        CPhrase phrase;
        if (!ReadJsonPhrase(entries[i], phrase))
            return SourceError(strSource, i + 1);
        read.push_back(std::move(phrase));
    }
    std::move(read.begin(), read.end(), std::back_inserter(phrases));
    return std::nullopt;
}
