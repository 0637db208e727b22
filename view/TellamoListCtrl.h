#pragma once

#include "ListCtrl.h"

class CTellamoView;

// The phrase list: a report list that tells its view about its header.
class CTellamoListCtrl : public CListCtrl
{
    Q_OBJECT

public:
    explicit CTellamoListCtrl(QWidget* pParent = nullptr);
    ~CTellamoListCtrl() override;

    CTellamoView* m_pOwnerView = nullptr; // not owned; set by the view that creates the list

protected:
    bool OnHeaderBeginTrack(int iItem) override;
    void OnHeaderEndTrack(int iItem) override;
    void OnHeaderItemClick(int iItem) override;
};
