// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QDateTime;
class QString;

// The input toolbar as the view uses it: the phrase being typed, the values of the date and time
// pickers, and the edit field's clipboard commands. The frame's bar implements it and lives as long
// as the view.
class CPhraseEntry
{
public:
    virtual QString GetPhraseText() const = 0;
    virtual void SetPhraseText(const QString& strText) = 0;
    // The whole text selected, caret at its end, so the next keystroke replaces it.
    virtual void SelectPhraseText() = 0;

    // The pickers' values; invalid when a picker holds none.
    virtual QDateTime GetDate() const = 0;
    virtual QDateTime GetTime() const = 0;
    virtual void SetTime(const QDateTime& time) = 0;

    virtual bool HasSelectedText() const = 0;
    virtual void Cut() = 0;
    virtual void Copy() = 0;
    // Pastes into the field and gives it the focus.
    virtual void Paste() = 0;

protected:
    ~CPhraseEntry() = default;
};
