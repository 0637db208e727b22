// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "CliCommand.h"
#include "PhraseFormats.h"
#include "TellamoDoc.h"

#include <QString>

#include <cstdint>
#include <functional>

// Which phrases go out, and in which order.
struct CPhraseSelection
{
    std::function<bool(const CPhrase&)> m_filter; // none: every phrase
    bool m_bNewestFirst = false;
    std::int64_t m_nLimit = -1; // below 0: no limit

    // Calls take(nPosition) for each chosen phrase, nPosition counting from 0 at the oldest.
    void ForEach(const CPhraseList& phrases, const std::function<void(std::size_t nPosition)>& take) const;
};

// Writes the chosen phrases in format to the standard output, or with strOut to that file through
// a QSaveFile. A format that needs valid UTF-16 writes nothing when a chosen text is not, and
// names each such phrase.
CCliOutcome OutputPhrases(const CPhraseList& phrases, CPhraseFormat format, const CPhraseSelection& selection,
                          const QString& strOut = QString());
