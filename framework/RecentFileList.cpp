// SPDX-License-Identifier: GPL-3.0-or-later
#include "RecentFileList.h"

#include "FullPath.h"

#include <QDir>
#include <QSettings>

CRecentFileList::CRecentFileList(int nStartID, QString strSection, QString strEntryFormat, int nSize,
                                 int nMaxDisplayLength, QString strPlaceholder)
    : m_nStartID(nStartID), m_strSection(std::move(strSection)), m_strEntryFormat(std::move(strEntryFormat)),
      m_nSize(nSize), m_nMaxDisplayLength(nMaxDisplayLength), m_strPlaceholder(std::move(strPlaceholder))
{
}

void CRecentFileList::Add(const QString& strPath)
{
    if (strPath.isEmpty())
        return;
    const QString strFullPath = FullPath(strPath);
    m_paths.removeAll(strFullPath);
    m_paths.prepend(strFullPath);
    while (m_paths.size() > m_nSize)
        m_paths.removeLast();
    Changed();
}

void CRecentFileList::Remove(const QString& strPath)
{
    if (m_paths.removeAll(strPath) > 0)
        Changed();
}

QString CRecentFileList::GetDisplayName(int nIndex, const QString& strCurrentDir) const
{
    const QString& strPath = m_paths.at(nIndex);
    QString strDir = QDir::cleanPath(strCurrentDir);
    if (!strDir.endsWith(QLatin1Char('/')))
        strDir += QLatin1Char('/');
    if (strPath.startsWith(strDir) && strPath.indexOf(QLatin1Char('/'), strDir.size()) < 0)
        return AbbreviateName(strPath.mid(strDir.size()), m_nMaxDisplayLength);
    return AbbreviateName(strPath, m_nMaxDisplayLength);
}

QString CRecentFileList::GetMenuText(int nIndex) const
{
    QString strName = GetDisplayName(nIndex, QDir::currentPath());
    strName.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(nIndex + 1).arg(strName);
}

std::vector<CRecentFileList::CMenuItem> CRecentFileList::GetMenuItems() const
{
    if (m_paths.isEmpty())
        return {{m_nStartID, m_strPlaceholder, false}};
    std::vector<CMenuItem> items;
    for (int i = 0; i < GetCount(); ++i)
        items.push_back({m_nStartID + i, GetMenuText(i), true});
    return items;
}

void CRecentFileList::ReadList(QSettings& settings)
{
    m_paths.clear();
    settings.beginGroup(m_strSection);
    for (int i = 0; i < m_nSize; ++i) {
        const QString strPath = settings.value(m_strEntryFormat.arg(i + 1)).toString();
        if (!strPath.isEmpty() && !m_paths.contains(strPath))
            m_paths.append(strPath);
    }
    settings.endGroup();
    Changed();
}

void CRecentFileList::WriteList(QSettings& settings) const
{
    settings.remove(m_strSection);
    settings.beginGroup(m_strSection);
    for (int i = 0; i < GetCount(); ++i)
        settings.setValue(m_strEntryFormat.arg(i + 1), m_paths.at(i));
    settings.endGroup();
}

QString CRecentFileList::AbbreviateName(const QString& strPath, int nMaxLength)
{
    const qsizetype nLength = strPath.size();
    if (nLength <= nMaxLength)
        return strPath;
    const qsizetype nNameStart = strPath.lastIndexOf(QLatin1Char('/')) + 1;
    const QString strName = strPath.mid(nNameStart);
    if (nMaxLength < strName.size())
        return strName;

    // The kept start: the root and the first folder ("/home"), or the first folder of a relative path.
    const qsizetype nStartEnd =
        strPath.indexOf(QLatin1Char('/'), strPath.startsWith(QLatin1Char('/')) ? 1 : 0);
    const QLatin1String ellipsis("/...");
    // "/..." and the "/" before the name must fit besides the start and the name.
    if (nStartEnd < 0 || nStartEnd >= nNameStart - 1 ||
        nMaxLength < nStartEnd + ellipsis.size() + 1 + strName.size())
        return strName;

    qsizetype nRest = strPath.indexOf(QLatin1Char('/'), nStartEnd + 1);
    while (nStartEnd + ellipsis.size() + (nLength - nRest) > nMaxLength)
        nRest = strPath.indexOf(QLatin1Char('/'), nRest + 1);
    return strPath.left(nStartEnd) + ellipsis + strPath.mid(nRest);
}

void CRecentFileList::Changed() const
{
    if (m_onChanged)
        m_onChanged();
}
