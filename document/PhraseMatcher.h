#pragma once

#include <QString>
#include <QStringView>

// Whether a phrase contains the find text, case ignored.
class CPhraseMatcher
{
public:
    CPhraseMatcher() = default;
    explicit CPhraseMatcher(QStringView text) : m_strText(text.toString()) {}

    bool IsEmpty() const { return m_strText.isEmpty(); }
    bool Matches(QStringView phrase) const
    {
        return m_strText.isEmpty() || phrase.contains(m_strText, Qt::CaseInsensitive);
    }
    // Whether every phrase this one matches was matched by previous as well.
    bool Narrows(const CPhraseMatcher& /*previous*/) const { return false; }

private:
    QString m_strText;
};
