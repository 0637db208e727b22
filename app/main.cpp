// SPDX-License-Identifier: GPL-3.0-or-later
#include "TellamoApp.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    CTellamoApp app;
    if (app.InitInstance(QApplication::arguments().mid(1)))
        QApplication::exec();
    return app.ExitInstance();
}
