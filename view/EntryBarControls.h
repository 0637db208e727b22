#pragma once

class QDateTimeEdit;
class QLineEdit;

// The input toolbar's controls as the view reaches them. The frame owns the bar and its controls;
// they live as long as the view.
class CEntryBarControls
{
public:
    virtual QDateTimeEdit* GetDateCtrl() const = 0;
    virtual QDateTimeEdit* GetTimeCtrl() const = 0;
    virtual QLineEdit* GetEditCtrl() const = 0;

protected:
    ~CEntryBarControls() = default;
};
