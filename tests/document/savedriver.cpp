// SPDX-License-Identifier: GPL-3.0-or-later
// Saves a large document through the program's own save: savedriver TARGET PHRASES SEED. Prints
// "ready" once the document is built, just before the save starts; exits 0 when the save succeeded.
#include "FileResultText.h"
#include "PhraseFile.h"
#include "TellamoDoc.h"

#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc != 4)
        return 2;
    const QString strTarget = QString::fromLocal8Bit(argv[1]);
    const long nPhrases = std::strtol(argv[2], nullptr, 10);
    const QString strSeed = QString::fromLocal8Bit(argv[3]);

    CTellamoDoc doc;
    CPhraseList phrases;
    phrases.reserve(std::size_t(nPhrases));
    for (long i = 0; i < nPhrases; ++i) {
        CPhrase phrase;
        phrase.m_strPhrase = QStringLiteral("phrase %1 of save %2").arg(i).arg(strSeed);
        phrase.m_date = COleDateTime(46370.0 + double(i % 1000), COleDateTime::valid);
        phrase.m_time = COleDateTime(46370.5, COleDateTime::valid);
        phrase.m_bQuestion = i % 3 == 0;
        phrases.push_back(std::move(phrase));
    }
    doc.Append(std::move(phrases));
    std::fputs("ready\n", stdout);
    std::fflush(stdout);

    const CFileResult result = WritePhraseFile(strTarget, [&doc](CArchive& ar) { doc.Serialize(ar); });
    if (!result.IsOk()) {
        std::fprintf(stderr, "%s\n", qPrintable(SaveMessage(result)));
        return 1;
    }
    return 0;
}
