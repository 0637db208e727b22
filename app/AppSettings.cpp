// SPDX-License-Identifier: GPL-3.0-or-later
#include "AppSettings.h"

#include "Resource.h"
#include "StringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString& OrganizationName()
{
    static const QString strName = QStringLiteral("Local AppWizard-Generated Applications");
    return strName;
}

} // namespace

std::unique_ptr<QSettings> OpenAppSettings()
{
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
