// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Phrase.h"
#include "RecoveryFormat.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CPhraseFileImage;

// Writes one recovery file on a thread of its own, so that the user interface never waits for the
// disk: whole snapshots, records appended after them, and the file's removal, in the order given.
// Appended records are gathered for a moment and then written and synced together.
class CRecoveryWriter
{
public:
    // The whole document at one moment, for a snapshot: the base record's bytes as EncodeBaseRecord()
    // makes them, or those of a phrase file that holds its phrases, between the record's head and
    // tail (EncodeBaseRecordHead, EncodeBaseRecordTail), read on the writer's thread.
    struct CSnapshot
    {
        QByteArray baseRecord;
        std::shared_ptr<const CPhraseFileImage> pImage;
        QByteArray head;
        QByteArray tail;
    };

    // onWriteResult (if any) is told on the writing thread when writing starts failing (false) and
    // when it works again.
    CRecoveryWriter(QString strFile, std::chrono::milliseconds batch,
                    std::function<void(bool bWritten)> onWriteResult = {});
    // Finishes the work given, then stops.
    ~CRecoveryWriter();
    CRecoveryWriter(const CRecoveryWriter&) = delete;
    CRecoveryWriter& operator=(const CRecoveryWriter&) = delete;

    // Replaces the file with one holding the snapshot and nothing after it.
    void WriteSnapshot(std::unique_ptr<CSnapshot> pSnapshot);
    // Adds a record after the last snapshot.
    void Append(QByteArrayView record);
    // Replaces the file with one whose snapshot is the document its snapshot and records make, for the
    // document's file at strPath as fileState tells, followed by the records given after this: the
    // file stays as long as what it holds, and nothing of the document is copied on the caller's
    // thread. A file that cannot be read back whole is left as it is.
    void Compact(QString strPath, CRecordedFileState fileState);
    // Deletes the file; whatever was given before is not written any more.
    void Remove();
    // Returns once everything given so far is written and on the disk.
    void Flush();

    // After a failed write the file holds no usable end: the next change should bring a snapshot.
    bool NeedsSnapshot() const { return m_bNeedsSnapshot; }

    const QString& GetFile() const { return m_strFile; }

private:
    struct CTask
    {
        enum class Kind
        {
            Snapshot,
            Append,
            Compact,
            Remove
        } kind;
        QByteArray bytes;
        std::unique_ptr<CSnapshot> pSnapshot;
        QString strPath;
        CRecordedFileState fileState;
    };

    void Run();
    void Do(CTask& task);
    void DoSnapshot(const CSnapshot& snapshot);
    void DoCompact(const QString& strPath, const CRecordedFileState& fileState);
    // Replaces the file with one holding the base that writeBase writes and the records carried
    // meanwhile; false, the old file left as it was, when that failed.
    bool
    ReplaceFile(const std::function<bool(QIODevice& file, const std::function<void()>& carry)>& writeBase);
    // While a large snapshot is written, the records given meanwhile still reach the old file soon.
    void CarryAppends();
    bool AppendToFile(const QByteArray& bytes);
    void CloseFile();
    void SyncFolder() const;
    void Push(CTask task);
    void Report(bool bWritten);

    const QString m_strFile;
    const std::chrono::milliseconds m_batch;
    const std::function<void(bool)> m_onWriteResult;

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<CTask> m_tasks;
    std::uint64_t m_nFlushWanted = 0;
    std::uint64_t m_nFlushDone = 0;
    bool m_bStop = false;
    std::atomic<bool> m_bNeedsSnapshot = false;

    // The writing thread's own.
    int m_fd = -1;
    QByteArray m_carried;
    std::chrono::steady_clock::time_point m_lastCarry;
    bool m_bFailing = false;

    std::thread m_thread;
};
