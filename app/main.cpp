// SPDX-License-Identifier: GPL-3.0-or-later
#include "Resource.h"
#include "StringTable.h"
#include "TellamoApp.h"

#include <QApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char* argv[])
{
    // Answered before the application object exists, so that no display is needed and no window opens.
    for (int i = 1; i < argc; ++i) {
        const bool bHelp = std::strcmp(argv[i], "--help") == 0;
        if (bHelp || std::strcmp(argv[i], "--version") == 0) {
            const QByteArray text =
                (LoadString(bHelp ? IDS_APP_USAGE : IDS_APP_VERSION_LINE) + QLatin1Char('\n')).toUtf8();
            return std::fwrite(text.constData(), 1, text.size(), stdout) == std::size_t(text.size()) &&
                           std::fflush(stdout) == 0
                       ? 0
                       : 1;
        }
    }
    QApplication application(argc, argv);
    CTellamoApp app;
    if (app.InitInstance(QApplication::arguments().mid(1)))
        QApplication::exec();
    return app.ExitInstance();
}
