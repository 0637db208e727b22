#include "PhraseFormats.h"

#include <QLocale>

#include <bit>
#include <cmath>
#include <cstring>

namespace {

// Appends text as UTF-8, letting ascii() write an ASCII unit its own way (true when it did) and
// lone() write a surrogate that has no partner.
template <typename Ascii, typename Lone>
void AppendUtf8(QByteArray& out, QStringView text, Ascii ascii, Lone lone)
{
    const qsizetype nOld = out.size();
    // The widest form of a unit is an escape of six bytes.
    out.resize(nOld + text.size() * 6);
    char* p = out.data() + nOld;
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
    out.resize(p - out.data());
}

void Put(char*& p, const char* psz)
{
    while (*psz)
        *p++ = *psz++;
}

void PutHex4(char16_t u, char*& p)
{
    static constexpr char digits[] = "0123456789abcdef";
    Put(p, "\\u");
    for (int nShift = 12; nShift >= 0; nShift -= 4)
        *p++ = digits[(u >> nShift) & 0xF];
}

// A unit the caller has ruled out, shown as the replacement character.
void PutReplacement(char16_t, char*& p)
{
    Put(p, "\xEF\xBF\xBD");
}

// The escapes of the text and TSV forms, which keep one phrase on one line.
bool PutLineEscape(char16_t u, char*& p)
{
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
}

bool PutJsonEscape(char16_t u, char*& p)
{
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
        PutHex4(u, p);
        return true;
    }
}

void AppendDigits(QByteArray& out, int nValue, int nWidth)
{
    char digits[12];
    int n = 0;
    do {
        digits[n++] = static_cast<char>('0' + nValue % 10);
        nValue /= 10;
    } while (nValue > 0);
    for (int i = n; i < nWidth; ++i)
        out.append('0');
    while (n > 0)
        out.append(digits[--n]);
}

void AppendDate(QByteArray& out, const CDateTimeFields& fields)
{
    AppendDigits(out, fields.nYear, 4);
    out.append('-');
    AppendDigits(out, fields.nMonth, 2);
    out.append('-');
    AppendDigits(out, fields.nDay, 2);
}

void AppendTime(QByteArray& out, const CDateTimeFields& fields)
{
    AppendDigits(out, fields.nHour, 2);
    out.append(':');
    AppendDigits(out, fields.nMinute, 2);
    out.append(':');
    AppendDigits(out, fields.nSecond, 2);
}

// A day count as a JSON number when the number reads back to the same bits; otherwise (not a
// number, infinite, negative zero) its 64 bits as a hexadecimal text.
void AppendDayCount(QByteArray& out, double dt)
{
    if (std::isfinite(dt) && !(dt == 0.0 && std::signbit(dt))) {
        out.append(QByteArray::number(dt, 'g', QLocale::FloatingPointShortest));
        return;
    }
    out.append("\"0x");
    out.append(QByteArray::number(std::bit_cast<quint64>(dt), 16).rightJustified(16, '0'));
    out.append('"');
}

void AppendJsonValue(QByteArray& out, const char* pszName, const COleDateTime& value)
{
    out.append(", \"");
    out.append(pszName);
    out.append("Status\": ");
    out.append(QByteArray::number(value.m_status));
    out.append(", \"");
    out.append(pszName);
    out.append("Days\": ");
    AppendDayCount(out, value.m_dt);
}

void AppendMarkdownText(QByteArray& out, QStringView text)
{
    AppendUtf8(
        out, text,
        [](char16_t u, char*& p) {
            if (u != u'\n')
                return false;
            Put(p, "\n  ");
            return true;
        },
        PutReplacement);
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

} // namespace

std::optional<CPhraseFormat> PhraseFormatFromName(const QString& strName)
{
    static const std::pair<const char*, CPhraseFormat> names[] = {{"text", CPhraseFormat::text},
                                                                  {"tsv", CPhraseFormat::tsv},
                                                                  {"csv", CPhraseFormat::csv},
                                                                  {"json", CPhraseFormat::json},
                                                                  {"markdown", CPhraseFormat::markdown}};
    for (const auto& [pszName, format] : names) {
        if (strName == QLatin1String(pszName))
            return format;
    }
    return std::nullopt;
}

bool NeedsValidUtf16(CPhraseFormat format)
{
    return format != CPhraseFormat::text && format != CPhraseFormat::json;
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
    const QStringView text = phrase.m_strPhrase;
    switch (m_format) {
    case CPhraseFormat::text: {
        const QByteArray index = QByteArray::number(nIndex);
        for (qsizetype i = index.size(); i < m_nIndexWidth; ++i)
            out.append(' ');
        out.append(index);
        out.append(phrase.m_bQuestion ? " [x]" : " [ ]");
        if (date) {
            out.append(' ');
            AppendDate(out, *date);
        }
        if (time) {
            out.append(' ');
            AppendTime(out, *time);
        }
        out.append(' ');
        AppendUtf8(out, text, PutLineEscape, PutReplacement);
        out.append('\n');
        break;
    }
    case CPhraseFormat::tsv:
        out.append(QByteArray::number(nIndex));
        out.append(phrase.m_bQuestion ? "\ttrue\t" : "\tfalse\t");
        if (date)
            AppendDate(out, *date);
        out.append('\t');
        if (time)
            AppendTime(out, *time);
        out.append('\t');
        AppendUtf8(out, text, PutLineEscape, PutReplacement);
        out.append('\n');
        break;
    case CPhraseFormat::csv:
        out.append(phrase.m_bQuestion ? "true," : "false,");
        if (date)
            AppendDate(out, *date);
        out.append(',');
        if (time)
            AppendTime(out, *time);
        out.append(',');
        if (NeedsCsvQuotes(text)) {
            out.append('"');
            AppendUtf8(
                out, text,
                [](char16_t u, char*& p) {
                    if (u != u'"')
                        return false;
                    Put(p, "\"\"");
                    return true;
                },
                PutReplacement);
            out.append('"');
        } else {
            AppendUtf8(
                out, text, [](char16_t, char*&) { return false; }, PutReplacement);
        }
        out.append("\r\n");
        break;
    case CPhraseFormat::json:
        out.append(m_bFirst ? "\n  {\"checked\": " : ",\n  {\"checked\": ");
        out.append(phrase.m_bQuestion ? "true" : "false");
        out.append(", \"date\": ");
        if (date) {
            out.append('"');
            AppendDate(out, *date);
            out.append('"');
        } else {
            out.append("null");
        }
        out.append(", \"time\": ");
        if (time) {
            out.append('"');
            AppendTime(out, *time);
            out.append('"');
        } else {
            out.append("null");
        }
        out.append(", \"phrase\": \"");
        AppendUtf8(out, text, PutJsonEscape, PutHex4);
        out.append('"');
        AppendJsonValue(out, "date", phrase.m_date);
        AppendJsonValue(out, "time", phrase.m_time);
        out.append('}');
        break;
    case CPhraseFormat::markdown:
        out.append(phrase.m_bQuestion ? "- [x]" : "- [ ]");
        if (date) {
            out.append(' ');
            AppendDate(out, *date);
        }
        if (time) {
            out.append(' ');
            AppendTime(out, *time);
        }
        out.append(' ');
        // Further lines of a phrase stay in its list item, indented under it.
        if (text.contains(u'\r')) {
            QString strLines = text.toString();
            strLines.replace(QLatin1String("\r\n"), QLatin1String("\n"))
                .replace(QLatin1Char('\r'), QLatin1Char('\n'));
            AppendMarkdownText(out, strLines);
        } else {
            AppendMarkdownText(out, text);
        }
        out.append('\n');
        break;
    }
    m_bFirst = false;
}

void CPhraseWriter::AppendFooter(QByteArray& out) const
{
    if (m_format == CPhraseFormat::json)
        out.append(m_bFirst ? "]\n" : "\n]\n");
}
