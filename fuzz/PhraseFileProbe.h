// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryDir>

// Feeds bytes to the phrase file reader exactly as Open does and, when a document comes out,
// saves it and reads it back. Shared by the fuzz target and the tests that replay its corpus.
class CPhraseFileProbe
{
public:
    enum class Verdict
    {
        Opened,      // a document came out and survived saving and reading back
        FormatError, // the reader stopped with "Unexpected file format."
        Fault        // anything else; GetFault() tells what
    };

    // The probe's files live in a folder of its own, in memory where the machine has /dev/shm so
    // that each input costs no disk work.
    CPhraseFileProbe();

    Verdict Probe(QByteArrayView bytes);
    // What went wrong in the last Fault.
    const QString& GetFault() const { return m_strFault; }

private:
    Verdict Fault(const QString& strWhat);

    QTemporaryDir m_dir;
    QString m_strInput;
    QString m_strSaved;
    QString m_strFault;
};
