// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFileProbe.h"

#include <QTest>

#include <functional>
#include <optional>

namespace {

// Records of valid values on day 46370 (the second value a time on it) around the text's bytes.
QByteArray Record(const char* pszText, const char* pszCheck = "00")
{
    return QByteArray::fromHex("00000000 0000000040a4e640 00000000 000000004ea4e640") +
           QByteArray::fromHex(pszText) + QByteArray::fromHex(pszCheck);
}

// Small phrase files that between them hold each field in each of its forms.
QByteArray Sample(const QString& strName)
{
    if (strName == u"one phrase")
        return QByteArray::fromHex("0100") + Record("fffeff 03 610062006300");
    if (strName == u"32-bit count, 8-bit text")
        return QByteArray::fromHex("ffff 02000000") + Record("02 6869", "01") + Record("fffeff 00");
    if (strName == u"NaN, odd statuses, longer text")
        return QByteArray::fromHex("0100 02000000 23010000 0000f87f 07000000 000000000000f0ff fffeff 0c") +
               QByteArray::fromHex("ac20").repeated(12) + QByteArray::fromHex("02");
    return {};
}

// One corruption at a position: the bytes that come out, or nothing once past the last position.
using CCorruption = std::function<std::optional<QByteArray>(const QByteArray&, qsizetype)>;

} // namespace

Q_DECLARE_METATYPE(CCorruption)

// Every truncation, every byte set to 0x00 and to 0xFF and every single bit flipped, of small
// samples: each gives a document or the format error, never a fault.
class TestCorruption : public QObject
{
    Q_OBJECT

private slots:
    void everyCorruptionOpensOrIsTheFormatError_data();
    void everyCorruptionOpensOrIsTheFormatError();
};

void TestCorruption::everyCorruptionOpensOrIsTheFormatError_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<CCorruption>("corruption");
    QTest::addColumn<bool>("alwaysFormatError");

    const CCorruption truncate = [](const QByteArray& bytes, qsizetype n) -> std::optional<QByteArray> {
        if (n >= bytes.size())
            return std::nullopt;
        return bytes.left(n);
    };
    const auto setByte = [](char value) {
        return CCorruption([value](const QByteArray& bytes, qsizetype n) -> std::optional<QByteArray> {
            if (n >= bytes.size())
                return std::nullopt;
            QByteArray corrupt = bytes;
            corrupt[n] = value;
            return corrupt;
        });
    };
    const CCorruption flipBit = [](const QByteArray& bytes, qsizetype n) -> std::optional<QByteArray> {
        if (n >= bytes.size() * 8)
            return std::nullopt;
        QByteArray corrupt = bytes;
        corrupt[n / 8] = char(corrupt[n / 8] ^ (1 << (n % 8)));
        return corrupt;
    };

    for (const QString& strSample : {QStringLiteral("one phrase"), QStringLiteral("32-bit count, 8-bit text"),
                                     QStringLiteral("NaN, odd statuses, longer text")}) {
        QTest::addRow("%s: truncated", qPrintable(strSample)) << strSample << truncate << true;
        QTest::addRow("%s: byte 0x00", qPrintable(strSample)) << strSample << setByte('\x00') << false;
        QTest::addRow("%s: byte 0xFF", qPrintable(strSample)) << strSample << setByte('\xFF') << false;
        QTest::addRow("%s: bit flipped", qPrintable(strSample)) << strSample << flipBit << false;
    }
}

void TestCorruption::everyCorruptionOpensOrIsTheFormatError()
{
    QFETCH(QString, sample);
    QFETCH(CCorruption, corruption);
    QFETCH(bool, alwaysFormatError);

    const QByteArray bytes = Sample(sample);
    CPhraseFileProbe probe;
    QCOMPARE(probe.Probe(bytes), CPhraseFileProbe::Verdict::Opened);
    for (qsizetype n = 0;; ++n) {
        const std::optional<QByteArray> corrupt = corruption(bytes, n);
        if (!corrupt)
            break;
        const CPhraseFileProbe::Verdict verdict = probe.Probe(*corrupt);
        const QByteArray where = " at " + QByteArray::number(n) + ": " + corrupt->toHex(' ');
        QVERIFY2(verdict != CPhraseFileProbe::Verdict::Fault, qPrintable(probe.GetFault() + where));
        // Open takes the file of zero bytes for an empty document.
        if (alwaysFormatError && n > 0)
            QVERIFY2(verdict == CPhraseFileProbe::Verdict::FormatError, qPrintable("opened" + where));
    }
}

QTEST_GUILESS_MAIN(TestCorruption)
#include "tst_corruption.moc"
