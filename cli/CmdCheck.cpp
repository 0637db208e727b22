// SPDX-License-Identifier: GPL-3.0-or-later
#include "CliCommand.h"

#include "CommandSupport.h"
#include "PhraseFileAccess.h"

CCliOutcome OnCheck(const CCliArguments& arguments)
{
    std::set<std::int64_t> indices;
    std::optional<QString> error = CheckPositionalCount(arguments, 2, -1, "INDEX");
    if (!error)
        error = ParseIndices(arguments, 1, indices);
    if (error)
        return CCliOutcome::UsageError(*error);
    return UpdatePhraseFile(arguments.m_positional.front(), false,
                            [&](std::int64_t nRecords, CPhraseFileEdit& edit) {
                                edit.m_marked = indices;
                                edit.m_bMark = !arguments.Has("off");
                                return CheckIndices(indices, nRecords);
                            });
}
