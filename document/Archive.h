// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QFileDevice>
#include <QString>
#include <QtEndian>

#include <bit>
#include <cstdint>
#include <memory>
#include <type_traits>

class COleDateTime;
class QIODevice;

// A buffered binary stream over a device with the primitives of the phrase file, little-endian.
// The first failure sticks: from then on reads yield zeros and empty texts and writes do nothing,
// so a reader or writer may run on and look at GetStatus() once at the end.
class CArchive
{
public:
    enum Mode
    {
        load,
        store
    };

    enum class Status
    {
        Ok,
        EndOfData,   // a read wanted more bytes than the data holds
        WriteFailed, // the device refused bytes; GetDeviceError() tells why
        Failed       // anything else: a read error of the device, a closed archive, a caller's abort
    };

    static constexpr qsizetype nDefaultBufferSize = 64 * 1024;

    // The device must be open in the matching direction and outlive the archive.
    CArchive(QIODevice* pDevice, Mode mode, qsizetype nBufferSize = nDefaultBufferSize);
    // Flushes what a storing archive still holds, as Close() does.
    ~CArchive();
    CArchive(const CArchive&) = delete;
    CArchive& operator=(const CArchive&) = delete;

    bool IsLoading() const { return m_mode == load; }
    bool IsStoring() const { return m_mode == store; }
    QIODevice* GetDevice() const { return m_pDevice; }

    Status GetStatus() const { return m_status; }
    bool IsOk() const { return m_status == Status::Ok; }
    // For WriteFailed: the device's error, QFileDevice::ResourceError when the disk is full
    // or a file-size limit or quota was reached.
    QFileDevice::FileError GetDeviceError() const { return m_deviceError; }
    QString GetErrorString() const { return m_strError; }
    // Ends the work with status (not Ok) unless an earlier failure already did.
    void Fail(Status status);

    // Loading: the bytes not yet read, or -1 when the device cannot tell (a sequential device).
    qint64 GetRemaining() const;
    // Loading: the bytes already buffered, for a caller that decodes whole records straight from
    // them and then passes what it took with Skip(); none after a failure.
    QByteArrayView GetBuffered() const
    {
        if (m_status != Status::Ok || m_bClosed || m_mode != load)
            return {};
        return QByteArrayView(m_pCur, m_pEnd - m_pCur);
    }
    // Loading: passes nBytes, buffered or not; a run past the end fails with EndOfData.
    void Skip(std::uint64_t nBytes)
    {
        if (nBytes <= std::uint64_t(m_pEnd - m_pCur))
            m_pCur += nBytes;
        else
            SkipUnbuffered(nBytes);
    }

    // Storing writes the buffer out to the device; loading hands unread bytes back to a
    // random-access device by seeking it to the archive's position.
    void Flush();
    // Flushes and detaches from the device, which stays open. Later calls fail.
    void Close();

    // The element count: 16 bits, or 0xFFFF and 32 bits, or 0xFFFF, 0xFFFFFFFF and 64 bits.
    void WriteCount(std::uint64_t nCount);
    std::uint64_t ReadCount();

    // Raw bytes. Read() is all or nothing: a short read fails with EndOfData.
    void Write(const void* pData, qint64 nSize);
    bool Read(void* pData, qint64 nSize);

    // The fixed-size values: a bool is one byte, read as true for any byte but 0; a double, its bits.
    template <typename T>
    static constexpr bool isValue =
        std::is_same_v<T, bool> || std::is_same_v<T, std::uint8_t> || std::is_same_v<T, std::int32_t> ||
        std::is_same_v<T, std::uint32_t> || std::is_same_v<T, std::uint64_t> || std::is_same_v<T, double>;

    template <typename T>
    requires isValue<T> CArchive& operator<<(T value)
    {
        WriteValue(value);
        return *this;
    }
    template <typename T>
    requires isValue<T> CArchive& operator>>(T& value)
    {
        value = ReadValue<T>();
        return *this;
    }
    // Always UTF-16: the marker FF FE FF, the length in units, the units.
    CArchive& operator<<(QStringView str);
    // 16-bit texts after the marker, 8-bit texts (Windows-1252) without it. A length beyond the
    // data fails with EndOfData before anything is allocated for it.
    CArchive& operator>>(QString& str);
    // The status, then the day count.
    CArchive& operator<<(const COleDateTime& dt);
    CArchive& operator>>(COleDateTime& dt);

    // A text in two steps: the length and width, then the units. A length of 0xFFFFFFFF or more
    // gives its low 32 bits.
    std::uint32_t ReadTextLength(bool& bWide);
    // The units into storage of the caller's own; fails with EndOfData, before it touches pUnits,
    // when a random-access device cannot hold them.
    bool ReadTextUnits(char16_t* pUnits, std::uint32_t nLength, bool bWide);
    // The units into a QString that grows only as the bytes arrive, for texts of any length;
    // empty after a failure.
    void ReadText(QString& str, std::uint32_t nLength, bool bWide);

private:
    template <typename T> void WriteValue(T value);
    template <typename T> T ReadValue();

    void WriteTextLength(std::uint64_t nLength);
    void SkipUnbuffered(std::uint64_t nBytes);
    // Whether nBytes more can be read: false (with EndOfData) when a random-access device
    // cannot hold them; sequential devices are taken at their word until the data ends.
    bool CanRead(std::uint64_t nBytes);

    // Writes the buffer out; false after a failure.
    bool FlushBuffer();
    bool DeviceWrite(const char* pData, qint64 nSize);
    // Refills the buffer keeping its unread bytes; false (with the status set) when nothing came.
    bool FillBuffer();
    qint64 DeviceRead(char* pData, qint64 nSize);

    QIODevice* m_pDevice;
    Mode m_mode;
    Status m_status = Status::Ok;
    QFileDevice::FileError m_deviceError = QFileDevice::NoError;
    QString m_strError;
    bool m_bClosed = false;
    bool m_bSequential;

    std::unique_ptr<char[]> m_pBuffer;
    qsizetype m_nBufferSize;
    // Loading: [m_pCur, m_pEnd) unread. Storing: [m_pBuffer, m_pCur) written, m_pEnd the limit.
    char* m_pCur;
    char* m_pEnd;
};

template <typename T> void CArchive::WriteValue(T value)
{
    if constexpr (std::is_same_v<T, bool>) {
        WriteValue(std::uint8_t(value ? 1 : 0));
    } else if constexpr (std::is_same_v<T, double>) {
        WriteValue(std::bit_cast<std::uint64_t>(value));
    } else if (m_pEnd - m_pCur >= qsizetype(sizeof(T))) {
        qToLittleEndian(value, m_pCur);
        m_pCur += sizeof(T);
    } else {
        char bytes[sizeof(T)];
        qToLittleEndian(value, bytes);
        Write(bytes, sizeof(T));
    }
}

template <typename T> T CArchive::ReadValue()
{
    if constexpr (std::is_same_v<T, bool>) {
        return ReadValue<std::uint8_t>() != 0;
    } else if constexpr (std::is_same_v<T, double>) {
        return std::bit_cast<double>(ReadValue<std::uint64_t>());
    } else {
        if (m_pEnd - m_pCur >= qsizetype(sizeof(T))) {
            const T value = qFromLittleEndian<T>(m_pCur);
            m_pCur += sizeof(T);
            return value;
        }
        char bytes[sizeof(T)];
        if (!Read(bytes, sizeof(T)))
            return T{};
        return qFromLittleEndian<T>(bytes);
    }
}
