// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettings.h"

#include "Resource.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The folder under the user's configuration folder, named after the program as Linux users expect.
const QString& OrganizationName()
{
    static const QString strName = QStringLiteral("Tellamo");
    return strName;
}

// Where earlier versions kept the settings.
const QString& OldOrganizationName()
{
    static const QString strName = QStringLiteral("Local AppWizard-Generated Applications");
    return strName;
}

// Moves the settings an earlier version left in its place to the program's own, once: a settings
// file already in the new place wins. The old folder goes when nothing else is left in it.
void MoveOldSettings(const QString& strNewFile)
{
    const QString strOldFile = QSettings(QSettings::NativeFormat, QSettings::UserScope, OldOrganizationName(),
                                         LoadString(IDS_APP_TITLE))
                                   .fileName();
    if (!QFileInfo::exists(strOldFile) || QFileInfo::exists(strNewFile))
        return;
    if (!QDir().mkpath(QFileInfo(strNewFile).absolutePath()))
        return;
    // Another file system is crossed by a copy; the old file goes only once the copy is whole.
    if (!QFile::rename(strOldFile, strNewFile)) {
        if (!QFile::copy(strOldFile, strNewFile))
            return;
        QFile::remove(strOldFile);
    }
    QDir().rmdir(QFileInfo(strOldFile).absolutePath());
}

} // namespace

std::unique_ptr<QSettings> OpenAppSettings()
{
    // QSettings reads its file when it is made, so the old one is moved in first.
    MoveOldSettings(QSettings(QSettings::NativeFormat, QSettings::UserScope, OrganizationName(),
                              LoadString(IDS_APP_TITLE))
                        .fileName());
    auto pSettings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                                 OrganizationName(), LoadString(IDS_APP_TITLE));
    pSettings->setFallbacksEnabled(false);
    return pSettings;
}

void RemoveAppSettings()
{
    QString strFile;
    {
        const std::unique_ptr<QSettings> pSettings = OpenAppSettings();
        pSettings->clear();
        pSettings->sync();
        strFile = pSettings->fileName();
    }
    QFile::remove(strFile);

    // The organisation's folder holds its applications' settings; its own values live beside it.
    const QString strFolder = QFileInfo(strFile).absolutePath();
    const bool bFolderGone = !QFileInfo::exists(strFolder) || QDir().rmdir(strFolder);
    QSettings organization(QSettings::NativeFormat, QSettings::UserScope, OrganizationName());
    organization.setFallbacksEnabled(false);
    if (bFolderGone && organization.allKeys().isEmpty())
        QFile::remove(organization.fileName());
}
