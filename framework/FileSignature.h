// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

// What tells one state of a file from another without reading it: its size, its times and which file
// it is. Any write changes the change time, and a file put in its place is another file.
struct CFileSignature
{
    bool bExists = false;
    std::int64_t nSize = 0;
    std::int64_t nModifiedNs = 0;
    std::int64_t nChangedNs = 0;
    std::uint64_t nDevice = 0;
    std::uint64_t nInode = 0;

    // The file's state now; one that does not exist (or cannot be looked at) has bExists false.
    static CFileSignature Of(const QString& strPath);

    bool operator==(const CFileSignature&) const = default;
};
