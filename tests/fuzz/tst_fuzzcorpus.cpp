// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFileProbe.h"

#include <QDir>
#include <QFile>
#include <QTest>

// Every input the fuzzer kept goes through the fuzz target's own entry point, without libFuzzer.
class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private slots:
    void corpusFileGivesADocumentOrTheFormatError_data();
    void corpusFileGivesADocumentOrTheFormatError();
};

void TestFuzzCorpus::corpusFileGivesADocumentOrTheFormatError_data()
{
    QTest::addColumn<QString>("path");

    const QDir corpus(QStringLiteral(TELLAMO_FUZZ_CORPUS));
    const QStringList names = corpus.entryList(QDir::Files, QDir::Name);
    QVERIFY2(!names.isEmpty(), TELLAMO_FUZZ_CORPUS " holds no inputs");
    for (const QString& strName : names)
        QTest::newRow(qPrintable(strName)) << corpus.filePath(strName);
}

void TestFuzzCorpus::corpusFileGivesADocumentOrTheFormatError()
{
    QFETCH(QString, path);

    QFile file(path);
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
    CPhraseFileProbe probe;
    const CPhraseFileProbe::Verdict verdict = probe.Probe(file.readAll());
    QVERIFY2(verdict != CPhraseFileProbe::Verdict::Fault, qPrintable(probe.GetFault()));
}

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzzcorpus.moc"
