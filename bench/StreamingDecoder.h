#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One phrase file record as a plain reader holds it.
struct CStreamedRecord
{
    std::int32_t nDateStatus;
    double dDate;
    std::int32_t nTimeStatus;
    double dTime;
    std::u16string strText;
    bool bQuestion;
};

// The plain reading baseline: the file read through one 64 KiB buffer, never whole, each record
// decoded by a plain loop (little-endian host; the count and length forms the writer produces).
// False when the file cannot be read or ends inside a record.
bool StreamPhraseFile(const char* pszPath, std::vector<CStreamedRecord>& records);
