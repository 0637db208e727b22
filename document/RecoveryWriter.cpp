// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecoveryWriter.h"

#include "PhraseFileImage.h"
#include "RecoveryFormat.h"
#include "ThreadPriority.h"

#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr std::chrono::milliseconds carryInterval{200};

} // namespace

CRecoveryWriter::CRecoveryWriter(QString strFile, std::chrono::milliseconds batch,
                                 std::function<void(bool bWritten)> onWriteResult)
    : m_strFile(std::move(strFile)), m_batch(batch), m_onWriteResult(std::move(onWriteResult)),
      m_thread([this] { Run(); })
{
}

void CRecoveryWriter::Report(bool bWritten)
{
    if (bWritten == !m_bFailing)
        return;
    m_bFailing = !bWritten;
    if (m_onWriteResult)
        m_onWriteResult(bWritten);
}

CRecoveryWriter::~CRecoveryWriter()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_wake.notify_all();
    m_thread.join();
    CloseFile();
}

void CRecoveryWriter::Push(CTask task)
{
    {
        const std::lock_guard lock(m_mutex);
        if (task.kind == CTask::Kind::Remove)
            m_tasks.clear();
        m_tasks.push_back(std::move(task));
    }
    m_wake.notify_all();
}

void CRecoveryWriter::WriteSnapshot(std::unique_ptr<CSnapshot> pSnapshot)
{
    m_bNeedsSnapshot = false;
    Push({CTask::Kind::Snapshot, {}, std::move(pSnapshot), {}, {}});
}

void CRecoveryWriter::Append(QByteArrayView record)
{
    bool bWake = false;
    {
        const std::lock_guard lock(m_mutex);
        // Only an idle writer needs waking; one gathering a batch takes these with it.
        bWake = m_tasks.empty();
        if (!bWake && m_tasks.back().kind == CTask::Kind::Append)
            m_tasks.back().bytes.append(record);
        else
            m_tasks.push_back({CTask::Kind::Append, record.toByteArray(), nullptr, {}, {}});
    }
    if (bWake)
        m_wake.notify_all();
}

void CRecoveryWriter::Compact(QString strPath, CRecordedFileState fileState)
{
    Push({CTask::Kind::Compact, {}, nullptr, std::move(strPath), fileState});
}

void CRecoveryWriter::Remove()
{
    Push({CTask::Kind::Remove, {}, nullptr, {}, {}});
}

void CRecoveryWriter::Flush()
{
    std::unique_lock lock(m_mutex);
    const std::uint64_t nWanted = ++m_nFlushWanted;
    m_wake.notify_all();
    m_done.wait(lock, [&] { return m_nFlushDone >= nWanted; });
}

void CRecoveryWriter::Run()
{
    YieldToForegroundThreads();
    std::unique_lock lock(m_mutex);
    for (;;) {
        const auto hasWork = [this] { return !m_tasks.empty() || m_nFlushWanted != m_nFlushDone; };
        m_wake.wait(lock, [&] { return m_bStop || hasWork(); });
        if (!hasWork())
            return;
        // Changes come in bursts: those of the next moment go to the disk with these.
        m_wake.wait_for(lock, m_batch, [this] { return m_bStop || m_nFlushWanted != m_nFlushDone; });
        const std::uint64_t nFlush = m_nFlushWanted;
        while (!m_tasks.empty()) {
            CTask task = std::move(m_tasks.front());
            m_tasks.pop_front();
            lock.unlock();
            Do(task);
            lock.lock();
        }
        m_nFlushDone = nFlush;
        m_done.notify_all();
    }
}

void CRecoveryWriter::Do(CTask& task)
{
    switch (task.kind) {
    case CTask::Kind::Snapshot:
        DoSnapshot(*task.pSnapshot);
        break;
    case CTask::Kind::Append:
        // A record torn by a failed write would hide every later one: nothing more goes after it.
        if (m_fd >= 0 && !AppendToFile(task.bytes)) {
            CloseFile();
            m_bNeedsSnapshot = true;
            qWarning("Could not write the recovery file %s", qPrintable(m_strFile));
            Report(false);
        }
        break;
    case CTask::Kind::Compact:
        DoCompact(task.strPath, task.fileState);
        break;
    case CTask::Kind::Remove:
        CloseFile();
        if (::unlink(QFile::encodeName(m_strFile).constData()) == 0)
            SyncFolder();
        // Nothing is left to protect.
        Report(true);
        break;
    }
}

bool CRecoveryWriter::ReplaceFile(
    const std::function<bool(QIODevice& file, const std::function<void()>& carry)>& writeBase)
{
    m_carried.clear();
    m_lastCarry = std::chrono::steady_clock::now();
    QSaveFile file(m_strFile);
    // The file holds the whole document and its path: for its owner's eyes only, whatever the umask.
    bool bOk = file.open(QIODevice::WriteOnly) && ::fchmod(file.handle(), S_IRUSR | S_IWUSR) == 0 &&
               file.write(RecoveryFileHeader()) > 0 && writeBase(file, [this] { CarryAppends(); });
    if (bOk && !m_carried.isEmpty())
        bOk = file.write(m_carried) == m_carried.size();
    m_carried.clear();
    // Until the new file is complete, the old one, kept up to date, stands.
    bOk = bOk && file.commit();
    if (!bOk) {
        file.cancelWriting();
        return false;
    }
    CloseFile();
    m_fd = ::open(QFile::encodeName(m_strFile).constData(), O_WRONLY | O_APPEND | O_CLOEXEC);
    SyncFolder();
    return true;
}

void CRecoveryWriter::DoSnapshot(const CSnapshot& snapshot)
{
    constexpr qint64 nPieceSize = qint64{1} << 20;
    const bool bOk = ReplaceFile([&](QIODevice& file, const std::function<void()>& carry) {
        if (!snapshot.pImage)
            return WriteBaseRecord(file, snapshot.baseRecord, carry);
        return WriteRecord(
            file,
            [&](const CRecordPut& put) {
                return put(snapshot.head) && snapshot.pImage->Read(nPieceSize, [&](const QByteArray& piece) {
                    return put(piece);
                }) && put(snapshot.tail);
            },
            carry);
    });
    // A failed snapshot leaves the file it replaced, with none of the changes after it.
    if (!bOk)
        CloseFile();
    m_bNeedsSnapshot = !bOk;
    if (!bOk) {
        qWarning("Could not write the recovery file %s", qPrintable(m_strFile));
        Report(false);
        return;
    }
    Report(true);
}

void CRecoveryWriter::DoCompact(const QString& strPath, const CRecordedFileState& fileState)
{
    if (m_fd < 0)
        return;
    const CRecoveredDocument recovered = ReadRecoveryFile(m_strFile);
    if (!recovered.bFound || recovered.bDamaged)
        return;
    // On failure the old file, whole and written to as before, still holds every change.
    ReplaceFile([&](QIODevice& file, const std::function<void()>& carry) {
        return WriteBaseRecord(file, strPath, recovered.phrases, fileState, carry);
    });
}

void CRecoveryWriter::CarryAppends()
{
    const auto now = std::chrono::steady_clock::now();
    if (now - m_lastCarry < carryInterval)
        return;
    m_lastCarry = now;
    QByteArray bytes;
    {
        const std::lock_guard lock(m_mutex);
        while (!m_tasks.empty() && m_tasks.front().kind == CTask::Kind::Append) {
            bytes += m_tasks.front().bytes;
            m_tasks.pop_front();
        }
    }
    if (bytes.isEmpty())
        return;
    m_carried += bytes;
    if (m_fd >= 0)
        AppendToFile(bytes);
}

bool CRecoveryWriter::AppendToFile(const QByteArray& bytes)
{
    const char* p = bytes.constData();
    qsizetype nLeft = bytes.size();
    while (nLeft > 0) {
        const ssize_t nWritten = ::write(m_fd, p, size_t(nLeft));
        if (nWritten < 0 && errno == EINTR)
            continue;
        if (nWritten <= 0)
            return false;
        p += nWritten;
        nLeft -= nWritten;
    }
    return ::fdatasync(m_fd) == 0;
}

void CRecoveryWriter::CloseFile()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

void CRecoveryWriter::SyncFolder() const
{
    const QByteArray folder = QFile::encodeName(QFileInfo(m_strFile).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}
