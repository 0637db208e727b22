// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// A growing array of T in memory mapped and first touched as the program maps its phrase blocks:
// address room for at most nCapacity elements, filled in 2 MiB steps, each step given huge pages and
// mapped in one call when the whole is at least that large.
template <typename T> class CMappedArray
{
public:
    CMappedArray() = default;
    ~CMappedArray() { Release(); }
    CMappedArray(CMappedArray&& other) noexcept { Swap(other); }
    CMappedArray& operator=(CMappedArray&& other) noexcept
    {
        CMappedArray moved(static_cast<CMappedArray&&>(other));
        Swap(moved);
        return *this;
    }

    // Room for nCapacity elements, which must be empty; false when no memory is left.
    bool Reserve(std::size_t nCapacity);
    // Room for nCount more elements behind the last, for the caller to write before Commit(nCount);
    // null when they would pass the capacity.
    T* Room(std::size_t nCount);
    void Commit(std::size_t nCount) { m_nSize += nCount; }

    std::size_t size() const { return m_nSize; }
    const T* data() const { return m_p; }
    const T& operator[](std::size_t i) const { return m_p[i]; }

private:
    void Release();
    void Swap(CMappedArray& other) noexcept;

    void* m_pMapped = nullptr;
    std::size_t m_nMapped = 0;
    T* m_p = nullptr;
    std::size_t m_nSize = 0;
    std::size_t m_nCapacity = 0;
    std::size_t m_nTouchedBytes = 0;
    bool m_bLarge = false;
};

// One phrase file record as a plain reader holds it: its values, and where its text lies in the
// reader's one array of texts.
struct CStreamedRecord
{
    std::int32_t nDateStatus;
    double dDate;
    std::int32_t nTimeStatus;
    double dTime;
    std::size_t nText;
    std::uint32_t nTextLength;
    bool bQuestion;
};

// What the plain reader reads: the records in one array, their texts one after another in another,
// so that reading makes no allocation per record.
struct CStreamedPhrases
{
    CMappedArray<CStreamedRecord> records;
    CMappedArray<char16_t> texts;

    std::size_t size() const { return records.size(); }
    std::u16string_view Text(const CStreamedRecord& record) const
    {
        return {texts.data() + record.nText, record.nTextLength};
    }
};

// The plain reading baseline: the file read through one 64 KiB buffer, never whole, each record
// decoded by a plain loop (little-endian host; the count and length forms the writer produces).
// False when the file cannot be read or ends inside a record. phrases must be empty.
bool StreamPhraseFile(const char* pszPath, CStreamedPhrases& phrases);

// The same loop over bytes already in memory.
bool DecodePhraseBytes(const char* pBytes, std::size_t nBytes, CStreamedPhrases& phrases);
