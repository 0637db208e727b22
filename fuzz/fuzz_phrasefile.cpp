// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes, opened as a phrase file; a fault of the probe aborts the run.
#include "PhraseFileProbe.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* pData, std::size_t nSize)
{
    static CPhraseFileProbe probe;
    if (probe.Probe(QByteArrayView(pData, qsizetype(nSize))) == CPhraseFileProbe::Verdict::Fault) {
        std::fprintf(stderr, "phrase file probe: %s\n", qPrintable(probe.GetFault()));
        std::abort();
    }
    return 0;
}
