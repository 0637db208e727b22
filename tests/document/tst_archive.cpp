// SPDX-License-Identifier: GPL-3.0-or-later
#include "Archive.h"
#include "ArchiveTestSupport.h"

#include <QTest>

#include <memory>

Q_DECLARE_METATYPE(CArchive::Status)

namespace {

enum class DeviceKind
{
    Buffer,
    Trickle
};

std::unique_ptr<QIODevice> MakeReader(DeviceKind kind, const QByteArray& bytes)
{
    if (kind == DeviceKind::Trickle)
        return std::make_unique<CTrickleDevice>(bytes);
    auto pBuffer = std::make_unique<QBuffer>();
    pBuffer->setData(bytes);
    pBuffer->open(QIODevice::ReadOnly);
    return pBuffer;
}

QString Units(qsizetype n)
{
    QString str(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i)
        str[i] = QChar(char16_t(u'a' + i % 26));
    return str;
}

} // namespace

class TestArchive : public QObject
{
    Q_OBJECT

private slots:
    void countAndLengthBoundaries_data();
    void countAndLengthBoundaries();
    void readsEveryTextForm_data();
    void readsEveryTextForm();
    void runPastTheEndAllocatesNothing_data();
    void runPastTheEndAllocatesNothing();
    void writeFailureSticksWithTheDeviceError_data();
    void writeFailureSticksWithTheDeviceError();
    void readErrorOfTheDeviceIsNoEndOfData();
    void skipPassesBytesOrRunsPastTheEnd_data();
    void skipPassesBytesOrRunsPastTheEnd();
};

void TestArchive::countAndLengthBoundaries_data()
{
    QTest::addColumn<bool>("isText");
    QTest::addColumn<qulonglong>("n");
    QTest::addColumn<QByteArray>("expectedHead");

    QTest::newRow("count 0") << false << 0ULL << Hex("0000");
    QTest::newRow("count 1") << false << 1ULL << Hex("0100");
    QTest::newRow("count 65534") << false << 65534ULL << Hex("feff");
    QTest::newRow("count 65535") << false << 65535ULL << Hex("ffff ffff0000");
    QTest::newRow("count 0xFFFFFFFE") << false << 0xFFFFFFFEULL << Hex("ffff feffffff");
    QTest::newRow("count 0xFFFFFFFF") << false << 0xFFFFFFFFULL << Hex("ffff ffffffff ffffffff00000000");
    QTest::newRow("count 2^40") << false << (1ULL << 40) << Hex("ffff ffffffff 0000000000010000");
    QTest::newRow("text 0") << true << 0ULL << Hex("fffeff 00");
    QTest::newRow("text 254") << true << 254ULL << Hex("fffeff fe");
    QTest::newRow("text 255") << true << 255ULL << Hex("fffeff ff ff00");
    QTest::newRow("text 65533") << true << 65533ULL << Hex("fffeff ff fdff");
    QTest::newRow("text 65534") << true << 65534ULL << Hex("fffeff ff ffff feff0000");
    QTest::newRow("text 70000") << true << 70000ULL << Hex("fffeff ff ffff 70110100");
}

void TestArchive::countAndLengthBoundaries()
{
    QFETCH(bool, isText);
    QFETCH(qulonglong, n);
    QFETCH(QByteArray, expectedHead);

    const QString strText = isText ? Units(qsizetype(n)) : QString();
    // A small buffer makes every field cross its edge somewhere.
    for (const qsizetype nBufferSize : {qsizetype(64), CArchive::nDefaultBufferSize}) {
        const QByteArray bytes = Store(
            [&](CArchive& ar) {
                if (isText)
                    ar << strText;
                else
                    ar.WriteCount(n);
            },
            nBufferSize);
        QCOMPARE(bytes.left(expectedHead.size()), expectedHead);
        if (isText) {
            QCOMPARE(bytes.size(), expectedHead.size() + 2 * strText.size());
            QCOMPARE(bytes.mid(expectedHead.size()),
                     QByteArray(reinterpret_cast<const char*>(strText.utf16()), 2 * strText.size()));
        } else {
            QCOMPARE(bytes.size(), expectedHead.size());
        }

        for (const DeviceKind kind : {DeviceKind::Buffer, DeviceKind::Trickle}) {
            const std::unique_ptr<QIODevice> pDevice = MakeReader(kind, bytes);
            CArchive ar(pDevice.get(), CArchive::load, nBufferSize);
            if (isText) {
                QString strRead;
                ar >> strRead;
                QCOMPARE(strRead, strText);
            } else {
                QCOMPARE(ar.ReadCount(), std::uint64_t{n});
            }
            QVERIFY2(ar.IsOk(), qPrintable(ar.GetErrorString()));
        }
    }
}

void TestArchive::readsEveryTextForm_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("expected");

    QTest::newRow("8-bit") << Hex("03 616263") << QStringLiteral("abc");
    QTest::newRow("8-bit empty") << Hex("00") << QString();
    QTest::newRow("8-bit Windows-1252") << Hex("07 80 81 8d 9f a0 e9 ff")
                                        << QString::fromUtf16(u"\u20AC\u0081\u008D\u0178\u00A0\u00E9\u00FF");
    QTest::newRow("8-bit, 16-bit length") << Hex("ff 0300 616263") << QStringLiteral("abc");
    QTest::newRow("8-bit, 32-bit length") << Hex("ff ffff 03000000 616263") << QStringLiteral("abc");
    QTest::newRow("8-bit, 64-bit length")
        << Hex("ff ffff ffffffff 0300000000000000 616263") << QStringLiteral("abc");
    QTest::newRow("64-bit length uses its low 32 bits")
        << Hex("ff ffff ffffffff 0300000001000000 616263") << QStringLiteral("abc");
    QTest::newRow("16-bit, short 16-bit length")
        << Hex("fffeff ff 0300 610062006300") << QStringLiteral("abc");
    QTest::newRow("16-bit, 32-bit length")
        << Hex("fffeff ff ffff 03000000 610062006300") << QStringLiteral("abc");
    QTest::newRow("16-bit, 0xFFFE after the marker")
        << Hex("fffeff ff feff") + QByteArray(2 * 0xFFFE, 'x') << QString(0xFFFE, QChar(0x7878));
    QTest::newRow("zero unit and lone surrogates kept")
        << Hex("fffeff 04 6100 0000 00d8 00dc") << QString::fromUtf16(u"a\0\xD800\xDC00", 4);
}

void TestArchive::readsEveryTextForm()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, expected);

    for (const DeviceKind kind : {DeviceKind::Buffer, DeviceKind::Trickle}) {
        const std::unique_ptr<QIODevice> pDevice = MakeReader(kind, bytes + Hex("5a"));
        CArchive ar(pDevice.get(), CArchive::load, 64);
        QString strRead;
        std::uint8_t nNext = 0;
        ar >> strRead >> nNext;
        QVERIFY2(ar.IsOk(), qPrintable(ar.GetErrorString()));
        QCOMPARE(strRead, expected);
        QCOMPARE(nNext, std::uint8_t{0x5a}); // exactly the text's bytes were taken
    }
}

void TestArchive::runPastTheEndAllocatesNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");

    QTest::newRow("16-bit text claims 4 billion units")
        << Hex("fffeff ff ffff 00286bee") + QByteArray(40, 'a');
    QTest::newRow("8-bit text claims 4 billion bytes") << Hex("ff ffff 00286bee") + QByteArray(40, 'a');
    QTest::newRow("64-bit length claims 2^32-1 units")
        << Hex("fffeff ff ffff ffffffff ffffffffffffffff") + QByteArray(40, 'a');
    QTest::newRow("text claims 100 units with 10 bytes left") << Hex("fffeff 64") + QByteArray(10, 'a');
    QTest::newRow("ends inside the length") << Hex("fffeff ff ff");
    QTest::newRow("ends after the marker") << Hex("fffeff");
    QTest::newRow("nothing at all") << QByteArray();
}

void TestArchive::runPastTheEndAllocatesNothing()
{
    QFETCH(QByteArray, bytes);

    for (const DeviceKind kind : {DeviceKind::Buffer, DeviceKind::Trickle}) {
        const std::unique_ptr<QIODevice> pDevice = MakeReader(kind, bytes);
        const CAddressSpaceLimit limit(256 * 1024 * 1024);
        CArchive ar(pDevice.get(), CArchive::load);
        QString strRead = QStringLiteral("old");
        ar >> strRead;
        QCOMPARE(ar.GetStatus(), CArchive::Status::EndOfData);
        QVERIFY(strRead.isEmpty());
        // The failure sticks: later fields read as zero.
        double d = 1.0;
        ar >> d;
        QCOMPARE(d, 0.0);
        QCOMPARE(ar.GetStatus(), CArchive::Status::EndOfData);
    }
}

void TestArchive::writeFailureSticksWithTheDeviceError_data()
{
    QTest::addColumn<QString>("fullDevice"); // empty: a device that refuses after 10 bytes
    QTest::addColumn<QFileDevice::FileError>("expectedError");

    QTest::newRow("refusing device") << QString() << QFileDevice::WriteError;
    QTest::newRow("full disk") << QStringLiteral("/dev/full") << QFileDevice::ResourceError;
}

void TestArchive::writeFailureSticksWithTheDeviceError()
{
    QFETCH(QString, fullDevice);
    QFETCH(QFileDevice::FileError, expectedError);

    CFailingDevice refusing({}, 10);
    QFile full(fullDevice);
    QIODevice* pDevice = &refusing;
    if (fullDevice.isEmpty()) {
        refusing.open(QIODevice::WriteOnly);
    } else {
        if (!QFile::exists(fullDevice))
            QSKIP("no /dev/full here");
        QVERIFY2(full.open(QIODevice::WriteOnly | QIODevice::Unbuffered), qPrintable(full.errorString()));
        pDevice = &full;
    }

    CArchive ar(pDevice, CArchive::store, 64);
    for (int i = 0; i < 1000; ++i)
        ar << QStringLiteral("phrase") << std::int32_t{i};
    ar.Close();
    QCOMPARE(ar.GetStatus(), CArchive::Status::WriteFailed);
    QCOMPARE(ar.GetDeviceError(), expectedError);
    QVERIFY(!ar.GetErrorString().isEmpty());
    QCOMPARE(refusing.m_nWritten, fullDevice.isEmpty() ? 10 : 0);
}

void TestArchive::readErrorOfTheDeviceIsNoEndOfData()
{
    CFailingDevice device(Hex("0500") + QByteArray(100, 'a'), 10);
    device.open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    CArchive ar(&device, CArchive::load, 64);
    QCOMPARE(ar.ReadCount(), std::uint64_t{5});
    QString strRead;
    ar >> strRead;
    QCOMPARE(ar.GetStatus(), CArchive::Status::Failed);
    QCOMPARE(ar.GetErrorString(), QStringLiteral("read refused"));
}

void TestArchive::skipPassesBytesOrRunsPastTheEnd_data()
{
    QTest::addColumn<int>("skip");
    QTest::addColumn<CArchive::Status>("expected");

    QTest::newRow("within the buffer") << 10 << CArchive::Status::Ok;
    QTest::newRow("beyond the buffer") << 200 << CArchive::Status::Ok;
    QTest::newRow("to the last byte") << 299 << CArchive::Status::Ok;
    QTest::newRow("past the end") << 301 << CArchive::Status::EndOfData;
}

void TestArchive::skipPassesBytesOrRunsPastTheEnd()
{
    QFETCH(int, skip);
    QFETCH(CArchive::Status, expected);

    QByteArray bytes(300, Qt::Uninitialized);
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = char(i % 251);
    for (const DeviceKind kind : {DeviceKind::Buffer, DeviceKind::Trickle}) {
        const std::unique_ptr<QIODevice> pDevice = MakeReader(kind, bytes);
        CArchive ar(pDevice.get(), CArchive::load, 64);
        std::uint8_t nFirst = 0;
        ar >> nFirst;
        ar.Skip(std::uint64_t(skip) - 1);
        std::uint8_t nNext = 0;
        if (expected == CArchive::Status::Ok)
            ar >> nNext;
        QCOMPARE(ar.GetStatus(), expected);
        QCOMPARE(nNext, expected == CArchive::Status::Ok ? std::uint8_t(skip % 251) : std::uint8_t{0});
    }
}

QTEST_GUILESS_MAIN(TestArchive)
#include "tst_archive.moc"
