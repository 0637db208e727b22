// SPDX-License-Identifier: GPL-3.0-or-later
#include "Checksum.h"

#include <array>

namespace {

// Eight tables let the loop take eight bytes a step; a recovery snapshot may run to many megabytes.
using CTables = std::array<std::array<std::uint32_t, 256>, 8>;

constexpr CTables MakeTables()
{
    CTables tables{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][n] = c;
    }
    for (std::uint32_t n = 0; n < 256; ++n) {
        for (int t = 1; t < 8; ++t)
            tables[t][n] = (tables[t - 1][n] >> 8) ^ tables[0][tables[t - 1][n] & 0xFF];
    }
    return tables;
}

constexpr CTables tables = MakeTables();

} // namespace

std::uint32_t Crc32(std::uint32_t nCrc, const char* pData, qsizetype nSize)
{
    const auto* p = reinterpret_cast<const unsigned char*>(pData);
    std::uint32_t c = ~nCrc;
    while (nSize >= 8) {
        const std::uint32_t a = c ^ (std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                     std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
        c = tables[7][a & 0xFF] ^ tables[6][(a >> 8) & 0xFF] ^ tables[5][(a >> 16) & 0xFF] ^
            tables[4][a >> 24] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^ tables[0][p[7]];
        p += 8;
        nSize -= 8;
    }
    while (nSize-- > 0)
        c = tables[0][(c ^ *p++) & 0xFF] ^ (c >> 8);
    return ~c;
}
