// SPDX-License-Identifier: GPL-3.0-or-later
// Makes seeded changes on a document as fast as a busy user, with its recovery journal, and saves it
// now and then, until it is killed. After each change it prints the change's number and the moment it
// was made (CLOCK_MONOTONIC, nanoseconds). Usage: recovery_killdriver folder seed

#include "KillTrialChanges.h"
#include "PhraseFile.h"
#include "RecoveryJournal.h"

#include <QCoreApplication>
#include <QDir>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include <unistd.h>

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    if (argc != 3)
        return 2;
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    const unsigned nSeed = unsigned(std::strtoul(argv[2], nullptr, 10));
    const QString strPath = folder.filePath(QStringLiteral("doc.tlq"));

    CTellamoDoc doc;
    // Small snapshots, so that kills land in them often.
    CRecoveryJournal::COptions options;
    options.nMinRecordBytes = 2048;
    options.batch = std::chrono::milliseconds(250);
    CRecoveryJournal journal(
        doc, folder.filePath(QStringLiteral("doc.tlr")), [&strPath] { return strPath; }, options);
    const auto save = [&] {
        if (WritePhraseFile(strPath, [&doc](CArchive& ar) { doc.Serialize(ar); }).IsOk())
            doc.SetModifiedFlag(false);
    };

    std::mt19937 gen(nSeed);
    std::mt19937 pause(nSeed ^ 0x5bd1e995u);
    for (int nChange = 0;; ++nChange) {
        MakeChange(gen, nChange, doc, save);
        timespec now = {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        char line[64];
        const int nLength = std::snprintf(line, sizeof line, "%d %lld\n", nChange,
                                          (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        if (::write(STDOUT_FILENO, line, size_t(nLength)) != nLength)
            return 1;
        std::this_thread::sleep_for(std::chrono::microseconds(pause() % 3000));
    }
}
