// SPDX-License-Identifier: GPL-3.0-or-later
#include "AboutDlg.h"

#include "AppIcon.h"
#include "DialogUnits.h"
#include "Resource.h"
#include "StringTable.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

// Laid out as its dialog template places it, in dialog units of the dialog's own font; a text or a
// button never ends up narrower than it needs to show its text whole.
CAboutDlg::CAboutDlg(QWidget* pParent) : QDialog(pParent)
{
    setWindowTitle(LoadString(IDS_ABOUT_CAPTION));
    const CDialogUnits units(font());

    const QRect rectIcon = units.MapDialogRect({27, 24, 21, 20});
    auto* pIcon = new QLabel(this);
    const int nIconSize = qMin(rectIcon.width(), rectIcon.height());
    pIcon->setPixmap(AppIcon().pixmap(QSize(nIconSize, nIconSize), devicePixelRatioF()));
    pIcon->setGeometry(rectIcon);

    auto* pVersion = new QLabel(LoadString(IDS_ABOUT_VERSION), this);
    pVersion->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect rectVersion = units.MapDialogRect({75, 32, 114, 8});
    rectVersion.setWidth(qMax(rectVersion.width(), pVersion->sizeHint().width()));
    rectVersion.setHeight(qMax(rectVersion.height(), pVersion->sizeHint().height()));
    pVersion->setGeometry(rectVersion);

    auto* pLicence = new QLabel(LoadString(IDS_ABOUT_LICENCE), this);
    pLicence->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QRect rectLicence = units.MapDialogRect({75, 46, 200, 8});
    rectLicence.setWidth(qMax(rectLicence.width(), pLicence->sizeHint().width()));
    rectLicence.setHeight(qMax(rectLicence.height(), pLicence->sizeHint().height()));
    rectLicence.moveTop(qMax(rectLicence.top(), rectVersion.bottom() + units.MapY(4)));
    pLicence->setGeometry(rectLicence);

    auto* pOk = new QPushButton(LoadString(IDS_OK), this);
    pOk->setDefault(true);
    QRect rectOk = units.MapDialogRect({230, 141, 50, 14});
    const QSize sizeOkHint = pOk->sizeHint();
    rectOk.setSize(rectOk.size().expandedTo(sizeOkHint));
    pOk->setGeometry(rectOk);
    connect(pOk, &QPushButton::clicked, this, &QDialog::accept);

    const QSize sizeDialog = units.MapDialogRect({0, 0, 287, 162}).size();
    const int nMarginX = units.MapX(7);
    const int nMarginY = units.MapY(7);
    setFixedSize(sizeDialog.expandedTo(
        {std::max({rectVersion.right(), rectLicence.right(), rectOk.right()}) + nMarginX,
         qMax(rectLicence.bottom(), rectOk.bottom()) + nMarginY}));
}
