// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QtGlobal>

#include <cstdint>

// CRC-32 (the polynomial of zip and PNG): nCrc is 0 to start, or the result over the bytes before.
std::uint32_t Crc32(std::uint32_t nCrc, const char* pData, qsizetype nSize);
