// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhraseFileGenerator.h"

#include "Archive.h"
#include "PhraseFile.h"

#include <random>

namespace {

COleDateTime RandomDateTime(std::mt19937& random)
{
    std::uniform_int_distribution<int> year(1990, 2030);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(1, 28);
    std::uniform_int_distribution<int> hour(0, 23);
    std::uniform_int_distribution<int> minuteOrSecond(0, 59);
    COleDateTime value;
    value.SetDateTime(year(random), month(random), day(random), hour(random), minuteOrSecond(random),
                      minuteOrSecond(random));
    return value;
}

} // namespace

void GeneratePhrases(CPhraseList& phrases, std::size_t nCount, std::uint32_t nSeed)
{
    static constexpr char16_t letters[] = u"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    std::mt19937 random(nSeed);
    std::uniform_int_distribution<int> length(5, 60);
    std::uniform_int_distribution<int> letter(0, 51);
    std::uniform_int_distribution<int> tenth(0, 9);

    phrases.reserve(phrases.size() + nCount);
    for (std::size_t i = 0; i < nCount; ++i) {
        CPhrase& phrase = phrases.emplace_back();
        QString strText(length(random), Qt::Uninitialized);
        for (QChar& ch : strText)
            ch = QChar(letters[letter(random)]);
        phrase.m_strPhrase = std::move(strText);
        phrase.m_date = RandomDateTime(random);
        phrase.m_time = RandomDateTime(random);
        phrase.m_bQuestion = tenth(random) == 0;
    }
}

CFileResult GeneratePhraseFile(const QString& strPath, std::size_t nCount, std::uint32_t nSeed)
{
    CTellamoDoc doc;
    CPhraseList generated;
    GeneratePhrases(generated, nCount, nSeed);
    doc.Append(std::move(generated));
    return WritePhraseFile(strPath, [&](CArchive& ar) { doc.Serialize(ar); });
}
