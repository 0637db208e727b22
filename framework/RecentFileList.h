// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class QSettings;

// The most recently opened or saved files, most recent first, as the File menu lists them and the
// settings keep them between runs.
class CRecentFileList
{
public:
    // Entries are the commands nStartID, nStartID + 1, ...; the settings hold them in strSection
    // under the names strEntryFormat with %1 replaced by 1, 2, ...; menu texts show at most
    // nMaxDisplayLength characters of a path; strPlaceholder is the disabled entry of an empty list.
    CRecentFileList(int nStartID, QString strSection, QString strEntryFormat, int nSize,
                    int nMaxDisplayLength, QString strPlaceholder);

    int GetStartID() const { return m_nStartID; }
    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_paths.size()); }
    const QString& operator[](int nIndex) const { return m_paths.at(nIndex); }

    // Puts the file's absolute path first; a path already listed moves up, the oldest beyond the
    // size drops out.
    void Add(const QString& strPath);
    void Remove(const QString& strPath);

    // Called after every change of the entries.
    void SetChangedHandler(std::function<void()> handler) { m_onChanged = std::move(handler); }

    // The path as the menu shows it: the name alone for a file in strCurrentDir, else the path,
    // shortened as AbbreviateName does.
    QString GetDisplayName(int nIndex, const QString& strCurrentDir) const;
    // "&1 " and the display name against the current folder, with each "&" doubled.
    QString GetMenuText(int nIndex) const;

    struct CMenuItem
    {
        int nID;
        QString strText;
        bool bEnabled;
    };
    // The menu's entries in order; while the list is empty, the disabled placeholder.
    std::vector<CMenuItem> GetMenuItems() const;

    // Replaces the entries with those in the settings; empty entries and repeats are skipped.
    void ReadList(QSettings& settings);
    // Removes the section and writes it anew, one value per entry.
    void WriteList(QSettings& settings) const;

    // Shortens an absolute path to nMaxLength characters where it can: "/first/.../last/name",
    // keeping the first folder, the name and as many of the last folders as fit; the name alone
    // when even "/first/.../name" is too long. The name itself is never cut.
    static QString AbbreviateName(const QString& strPath, int nMaxLength);

private:
    void Changed() const;

    int m_nStartID;
    QString m_strSection;
    QString m_strEntryFormat;
    int m_nSize;
    int m_nMaxDisplayLength;
    QString m_strPlaceholder;
    QStringList m_paths;
    std::function<void()> m_onChanged;
};
