// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFormats.h"

#include <QLocale>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <string_view>

namespace {

// A line is written through a cursor into room made for its widest form, then cut to its length.
char* MakeRoom(QByteArray& out, qsizetype nMax)
{
    const qsizetype nOld = out.size();
    out.resize(nOld + nMax);
    return out.data() + nOld;
}

void CutTo(QByteArray& out, const char* p)
{
    out.resize(p - out.constData());
}

// The widest form of a text: a unit as an escape of six bytes.
qsizetype MaxTextSize(QStringView text)
{
    return text.size() * 6;
}

// Room for everything of a line but its text.
constexpr qsizetype nMaxLineFrame = 256;

void Put(char*& p, const char* psz)
{
    while (*psz)
        *p++ = *psz++;
}

// Puts text as UTF-8, letting ascii() write an ASCII unit its own way (true when it did) and lone()
// write a surrogate that has no partner.
template <typename Ascii, typename Lone> void PutUtf8(char*& p, QStringView text, Ascii ascii, Lone lone)
{
    const char16_t* pUnit = text.utf16();
    const char16_t* const pEnd = pUnit + text.size();
    while (pUnit < pEnd) {
        const char16_t u = *pUnit++;
        if (u < 0x80) {
            if (!ascii(u, p))
                *p++ = static_cast<char>(u);
        } else if (u < 0x800) {
            *p++ = static_cast<char>(0xC0 | (u >> 6));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (!QChar::isSurrogate(u)) {
            *p++ = static_cast<char>(0xE0 | (u >> 12));
            *p++ = static_cast<char>(0x80 | ((u >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && pUnit < pEnd && QChar::isLowSurrogate(*pUnit)) {
            const char32_t c = QChar::surrogateToUcs4(u, *pUnit++);
            *p++ = static_cast<char>(0xF0 | (c >> 18));
            *p++ = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            lone(u, p);
        }
    }
}

const auto putHex4 = [](char16_t u, char*& p) {
    static constexpr char digits[] = "0123456789abcdef";
    Put(p, "\\u");
    for (int nShift = 12; nShift >= 0; nShift -= 4)
        *p++ = digits[(u >> nShift) & 0xF];
};

// A unit the caller has ruled out, shown as the replacement character.
const auto putReplacement = [](char16_t, char*& p) { Put(p, "\xEF\xBF\xBD"); };

const auto putAsIs = [](char16_t, char*&) { return false; };

// The escapes of the text and TSV forms, which keep one phrase on one line.
const auto putLineEscape = [](char16_t u, char*& p) {
    switch (u) {
    case u'\\':
        Put(p, "\\\\");
        return true;
    case u'\t':
        Put(p, "\\t");
        return true;
    case u'\n':
        Put(p, "\\n");
        return true;
    case u'\r':
        Put(p, "\\r");
        return true;
    case u'\0':
        Put(p, "\\0");
        return true;
    default:
        return false;
    }
};

const auto putJsonEscape = [](char16_t u, char*& p) {
    switch (u) {
    case u'"':
        Put(p, "\\\"");
        return true;
    case u'\\':
        Put(p, "\\\\");
        return true;
    case u'\n':
        Put(p, "\\n");
        return true;
    case u'\r':
        Put(p, "\\r");
        return true;
    case u'\t':
        Put(p, "\\t");
        return true;
    default:
        if (u >= 0x20)
            return false;
        putHex4(u, p);
        return true;
    }
};

const auto putCsvEscape = [](char16_t u, char*& p) {
    if (u != u'"')
        return false;
    Put(p, "\"\"");
    return true;
};

// Further lines of a phrase stay in its Markdown list item, indented under it.
const auto putMarkdownEscape = [](char16_t u, char*& p) {
    if (u != u'\n')
        return false;
    Put(p, "\n  ");
    return true;
};

// The text with a backslash before each character Markdown or HTML would read as markup, so that a
// Markdown reader shows it as typed. Punctuation that is markup only in some places ("..." and "--"
// made typographic, a line opening a list or a heading) is escaped there only, to keep the text
// readable. A date or time at the start of the text is escaped too, so that it never reads back as
// the phrase's own.
QString MarkdownText(QStringView text)
{
    static constexpr std::u16string_view always = u"\\`*_[]<>&#|~^$\"'";
    QString strText;
    strText.reserve(text.size() + text.size() / 4 + 8);
    qsizetype nLineStart = 0;
    bool bFirstWord = !text.isEmpty() && text.front().isDigit();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        const char16_t before = i > nLineStart ? text[i - 1].unicode() : u'\n';
        const char16_t after = i + 1 < text.size() ? text[i + 1].unicode() : u'\n';
        if (u == u'\n') {
            strText += QLatin1Char('\n');
            nLineStart = i + 1;
            bFirstWord = false;
            continue;
        }
        if (u == u' ')
            bFirstWord = false;
        const bool bLineStart = nLineStart > 0 && i == nLineStart;
        // "1." or "1)" opening a further line would number it.
        const bool bAfterLineDigits =
            nLineStart > 0 && i > nLineStart &&
            std::all_of(text.begin() + nLineStart, text.begin() + i, [](QChar ch) { return ch.isDigit(); });
        bool bEscape = always.find(u) != std::u16string_view::npos;
        if (u == u'-' || u == u'.')
            bEscape = before == u || after == u || bLineStart || (u == u'.' && bAfterLineDigits) ||
                      (u == u'-' && bFirstWord);
        else if (u == u'+' || u == u'=')
            bEscape = bLineStart;
        else if (u == u')')
            bEscape = bAfterLineDigits;
        else if (u == u':')
            bEscape = bFirstWord;
        // "@name" at the start of a word is a citation to pandoc.
        else if (u == u'@')
            bEscape = !QChar(before).isLetterOrNumber();
        if (bEscape)
            strText += QLatin1Char('\\');
        strText += text[i];
    }
    return strText;
}

// A number of at least nWidth digits, zeros in front.
void PutNumber(char*& p, qint64 nValue, int nWidth = 1, char chPad = '0')
{
    char digits[24];
    int n = 0;
    const bool bNegative = nValue < 0;
    quint64 nMagnitude = bNegative ? 0 - static_cast<quint64>(nValue) : static_cast<quint64>(nValue);
    do {
        digits[n++] = static_cast<char>('0' + nMagnitude % 10);
        nMagnitude /= 10;
    } while (nMagnitude > 0);
    if (bNegative)
        digits[n++] = '-';
    for (int i = n; i < nWidth; ++i)
        *p++ = chPad;
    while (n > 0)
        *p++ = digits[--n];
}

void PutDate(char*& p, const CDateTimeFields& fields)
{
    PutNumber(p, fields.nYear, 4);
    *p++ = '-';
    PutNumber(p, fields.nMonth, 2);
    *p++ = '-';
    PutNumber(p, fields.nDay, 2);
}

void PutTime(char*& p, const CDateTimeFields& fields)
{
    PutNumber(p, fields.nHour, 2);
    *p++ = ':';
    PutNumber(p, fields.nMinute, 2);
    *p++ = ':';
    PutNumber(p, fields.nSecond, 2);
}

// A date or time as a JSON text, or null.
void PutJsonField(char*& p, const std::optional<CDateTimeFields>& fields, bool bDate)
{
    if (!fields) {
        Put(p, "null");
        return;
    }
    *p++ = '"';
    if (bDate)
        PutDate(p, *fields);
    else
        PutTime(p, *fields);
    *p++ = '"';
}

// A day count as a JSON number when the number reads back to the same bits; otherwise (not a
// number, infinite, negative zero) its 64 bits as a hexadecimal text.
void PutDayCount(char*& p, double dt)
{
    if (std::isfinite(dt) && !(dt == 0.0 && std::signbit(dt))) {
        Put(p, QByteArray::number(dt, 'g', QLocale::FloatingPointShortest).constData());
        return;
    }
    Put(p, "\"0x");
    Put(p, QByteArray::number(std::bit_cast<quint64>(dt), 16).rightJustified(16, '0').constData());
    *p++ = '"';
}

void PutJsonValue(char*& p, const char* pszName, const COleDateTime& value)
{
    Put(p, ", \"");
    Put(p, pszName);
    Put(p, "Status\": ");
    PutNumber(p, value.m_status);
    Put(p, ", \"");
    Put(p, pszName);
    Put(p, "Days\": ");
    PutDayCount(p, value.m_dt);
}

bool NeedsCsvQuotes(QStringView text)
{
    for (const QChar ch : text) {
        const char16_t u = ch.unicode();
        if (u == u',' || u == u'"' || u == u'\n' || u == u'\r')
            return true;
    }
    return false;
}

// The check mark, date and time in the text and Markdown forms: a part that does not convert is
// left out.
void PutMarkAndMoment(char*& p, const char* pszMark, const std::optional<CDateTimeFields>& date,
                      const std::optional<CDateTimeFields>& time)
{
    Put(p, pszMark);
    if (date) {
        *p++ = ' ';
        PutDate(p, *date);
    }
    if (time) {
        *p++ = ' ';
        PutTime(p, *time);
    }
    *p++ = ' ';
}

} // namespace

namespace {

constexpr std::pair<const char*, CPhraseFormat> formatNames[] = {{"text", CPhraseFormat::text},
                                                                 {"tsv", CPhraseFormat::tsv},
                                                                 {"csv", CPhraseFormat::csv},
                                                                 {"json", CPhraseFormat::json},
                                                                 {"markdown", CPhraseFormat::markdown}};

} // namespace

std::optional<CPhraseFormat> PhraseFormatFromName(const QString& strName)
{
    for (const auto& [pszName, format] : formatNames) {
        if (strName == QLatin1String(pszName))
            return format;
    }
    return std::nullopt;
}

QString PhraseFormatName(CPhraseFormat format)
{
    for (const auto& [pszName, named] : formatNames) {
        if (named == format)
            return QLatin1String(pszName);
    }
    return QString();
}

bool NeedsValidUtf16(CPhraseFormat format)
{
    return format != CPhraseFormat::text && format != CPhraseFormat::json;
}

std::optional<QTime> TimeOfDayFromText(const QString& strText)
{
    // Qt reads 24:00 as the midnight that starts the same day, not the one that ends it.
    if (strText.startsWith(QLatin1String("24")))
        return std::nullopt;
    const QTime time = QTime::fromString(strText, Qt::ISODate);
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDate> DayOf(const COleDateTime& value)
{
    const std::optional<CDateTimeFields> fields = value.GetFields();
    if (!fields)
        return std::nullopt;
    return QDate(fields->nYear, fields->nMonth, fields->nDay);
}

void SetDayAndTime(const std::optional<QDate>& day, const std::optional<QTime>& time, CPhrase& phrase)
{
    const COleDateTime none(0.0, COleDateTime::null);
    const QDate date = day.value_or(QDate(1899, 12, 30));
    const QTime clock = time.value_or(QTime(0, 0));
    COleDateTime moment;
    moment.SetDateTime(date.year(), date.month(), date.day(), clock.hour(), clock.minute(), clock.second());
    phrase.m_date = day ? moment : none;
    phrase.m_time = time ? moment : none;
}

CPhraseWriter::CPhraseWriter(CPhraseFormat format, qsizetype nLastIndex)
    : m_format(format), m_nIndexWidth(static_cast<int>(QByteArray::number(nLastIndex).size()))
{
}

void CPhraseWriter::AppendHeader(QByteArray& out) const
{
    switch (m_format) {
    case CPhraseFormat::tsv:
        out.append("index\tchecked\tdate\ttime\tphrase\n");
        break;
    case CPhraseFormat::csv:
        out.append("checked,date,time,phrase\r\n");
        break;
    case CPhraseFormat::json:
        out.append('[');
        break;
    case CPhraseFormat::text:
    case CPhraseFormat::markdown:
        break;
    }
}

void CPhraseWriter::AppendPhrase(QByteArray& out, qsizetype nIndex, const CPhrase& phrase)
{
    const std::optional<CDateTimeFields> date = phrase.m_date.GetFields();
    const std::optional<CDateTimeFields> time = phrase.m_time.GetFields();
    QStringView text = phrase.m_strPhrase;
    // Markdown breaks lines at line feeds only.
    QString strLines;
    if (m_format == CPhraseFormat::markdown) {
        if (text.contains(u'\r')) {
            strLines = text.toString();
            strLines.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            text = strLines;
        }
        strLines = MarkdownText(text);
        text = strLines;
    }
    char* p = MakeRoom(out, nMaxLineFrame + MaxTextSize(text));
    switch (m_format) {
    case CPhraseFormat::text:
        PutNumber(p, nIndex, m_nIndexWidth, ' ');
        PutMarkAndMoment(p, phrase.m_bQuestion ? " [x]" : " [ ]", date, time);
        PutUtf8(p, text, putLineEscape, putReplacement);
        *p++ = '\n';
        break;
    case CPhraseFormat::tsv:
        PutNumber(p, nIndex);
        Put(p, phrase.m_bQuestion ? "\ttrue\t" : "\tfalse\t");
        if (date)
            PutDate(p, *date);
        *p++ = '\t';
        if (time)
            PutTime(p, *time);
        *p++ = '\t';
        PutUtf8(p, text, putLineEscape, putReplacement);
        *p++ = '\n';
        break;
    case CPhraseFormat::csv:
        Put(p, phrase.m_bQuestion ? "true," : "false,");
        if (date)
            PutDate(p, *date);
        *p++ = ',';
        if (time)
            PutTime(p, *time);
        *p++ = ',';
        if (NeedsCsvQuotes(text)) {
            *p++ = '"';
            PutUtf8(p, text, putCsvEscape, putReplacement);
            *p++ = '"';
        } else {
            PutUtf8(p, text, putAsIs, putReplacement);
        }
        Put(p, "\r\n");
        break;
    case CPhraseFormat::json:
        Put(p, m_bFirst ? "\n  {\"checked\": " : ",\n  {\"checked\": ");
        Put(p, phrase.m_bQuestion ? "true" : "false");
        Put(p, ", \"date\": ");
        PutJsonField(p, date, true);
        Put(p, ", \"time\": ");
        PutJsonField(p, time, false);
        Put(p, ", \"phrase\": \"");
        PutUtf8(p, text, putJsonEscape, putHex4);
        *p++ = '"';
        PutJsonValue(p, "date", phrase.m_date);
        PutJsonValue(p, "time", phrase.m_time);
        *p++ = '}';
        break;
    case CPhraseFormat::markdown:
        PutMarkAndMoment(p, phrase.m_bQuestion ? "- [x]" : "- [ ]", date, time);
        PutUtf8(p, text, putMarkdownEscape, putReplacement);
        *p++ = '\n';
        break;
    }
    CutTo(out, p);
    m_bFirst = false;
}

void CPhraseWriter::AppendFooter(QByteArray& out) const
{
    if (m_format == CPhraseFormat::json)
        out.append(m_bFirst ? "]\n" : "\n]\n");
}
