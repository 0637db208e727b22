// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "FileResult.h"
#include "TellamoDoc.h"

#include <QString>

#include <cstddef>
#include <cstdint>

// Valid phrases for benchmarks: texts of 5 to 60 letters, dates and times spread over the years
// 1990 to 2030, about one in ten checked. The same seed gives the same phrases.
void GeneratePhrases(CPhraseList& phrases, std::size_t nCount, std::uint32_t nSeed = 1);

// Writes nCount generated phrases as a phrase file at strPath.
CFileResult GeneratePhraseFile(const QString& strPath, std::size_t nCount, std::uint32_t nSeed = 1);
