#include "FullPath.h"

#include <QFileInfo>

QString FullPath(const QString& strPath)
{
    return strPath.isEmpty() ? strPath : QFileInfo(strPath).absoluteFilePath();
}
