// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileSignature.h"

#include <QFile>

#include <sys/stat.h>

CFileSignature CFileSignature::Of(const QString& strPath)
{
    CFileSignature signature;
    struct stat st = {};
    if (strPath.isEmpty() || ::stat(QFile::encodeName(strPath).constData(), &st) != 0)
        return signature;
    signature.bExists = true;
    signature.nSize = st.st_size;
    signature.nModifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    signature.nChangedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    signature.nDevice = st.st_dev;
    signature.nInode = st.st_ino;
    return signature;
}
