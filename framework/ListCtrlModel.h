// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "DequeArray.h"
#include "ListCtrl.h"

#include <QAbstractTableModel>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

// The rows of a CListCtrl as an item model: per row only its item key and a state byte; the texts
// come from the owner's callback when asked for. Row changes are signalled one by one, or, while
// batching, gathered into one model reset.
class CListCtrlModel : public QAbstractTableModel
{
public:
    enum : std::uint8_t
    {
        stateSelected = 0x01,
        stateChecked = 0x02
    };

    explicit CListCtrlModel(QObject* pParent = nullptr);

    void SetTextCallback(CListCtrl::TextCallback callback) { m_textCallback = std::move(callback); }
    // A check box changed through setData: the owner applies it and notifies.
    void SetCheckHandler(std::function<void(int nRow, bool bCheck)> handler)
    {
        m_checkHandler = std::move(handler);
    }

    int GetCount() const { return int(m_keys.size()); }
    CListCtrl::ItemKey GetKey(int nRow) const { return m_keys[std::size_t(nRow)]; }
    std::span<CListCtrl::ItemKey> Keys() { return {m_keys.data(), m_keys.size()}; }
    std::span<const std::uint8_t> States() const { return {m_states.data(), m_states.size()}; }
    void SetKey(int nRow, CListCtrl::ItemKey key)
    {
        m_keys[std::size_t(nRow)] = key;
        if (!Batched())
            TextsChanged(nRow, nRow);
    }
    std::uint8_t GetState(int nRow) const { return m_states[std::size_t(nRow)]; }
    // Changes the state byte; a change of the check bit is signalled, selection is painted only.
    void SetState(int nRow, std::uint8_t state)
    {
        const std::uint8_t old = m_states[std::size_t(nRow)];
        m_states[std::size_t(nRow)] = state;
        if ((old ^ state) & stateChecked && !Batched())
            CheckChanged(nRow);
    }
    // The rows whose selection bit a pass changed: how many, and the last of them (-1 for none).
    struct CSelectionChange
    {
        int nRows = 0;
        int nLast = -1;
    };
    // Sets (bSelect) or clears the selection bit of rows nFirst..nLast, all existing, in one pass
    // over the state bytes; painted only, as SetState, and the check bits stay.
    CSelectionChange SetSelectedRange(int nFirst, int nLast, bool bSelect);
    QString GetText(int nRow, int nColumn) const;

    // Room for nRows rows, whichever end they go in at.
    void Reserve(int nRows)
    {
        m_keys.reserve(std::size_t(nRows));
        m_states.reserve(std::size_t(nRows));
    }
    void InsertRow(int nRow)
    {
        if (!Batched())
            return InsertRowSignalled(nRow);
        m_keys.insert(std::size_t(nRow), CListCtrl::ItemKey::None);
        m_states.insert(std::size_t(nRow), 0);
    }
    // Rows added at the end at once, with their keys and state bytes.
    void AppendRows(const CListCtrl::ItemKey* pKeys, const std::uint8_t* pStates, std::size_t nCount);
    // nCount rows added at the end, whose keys and state bytes fill writes where they stay.
    void AppendRows(std::size_t nCount,
                    const std::function<void(CListCtrl::ItemKey* pKeys, std::uint8_t* pStates)>& fill);
    void RemoveRow(int nRow);
    // Rows ascending and distinct.
    void RemoveRows(std::span<const int> rows);
    // Removes the rows whose state has stateSelected, in one pass, telling deleted (if any) each
    // one's key from the top down; returns how many went. nFirst and nLast: the first and the last
    // of them, which the caller knows.
    std::size_t RemoveSelectedRows(int nFirst, int nLast, std::size_t nCount,
                                   const std::function<void(CListCtrl::ItemKey key)>& deleted);
    void RemoveAll();
    // Row i becomes the row that stood at order[i]; persistent indexes follow their rows.
    void Permute(const std::vector<std::uint32_t>& order);
    void TextsChanged(int nFirst, int nLast);

    int InsertColumn(int nColumn, const QString& strHeading);

    void SetBatching(bool bBatching);
    bool IsBatching() const { return m_bBatching; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    // While batching, the first change opens the reset that SetBatching(false) closes. Filling a
    // list row by row comes through here a million times: the common paths are inline.
    bool Batched()
    {
        if (!m_bBatching)
            return false;
        if (!m_bResetOpen)
            OpenReset();
        return true;
    }
    void OpenReset();
    void CheckChanged(int nRow);
    void InsertRowSignalled(int nRow);

    CDequeArray<CListCtrl::ItemKey> m_keys;
    CDequeArray<std::uint8_t> m_states;
    QStringList m_headings;
    CListCtrl::TextCallback m_textCallback;
    std::function<void(int, bool)> m_checkHandler;
    bool m_bBatching = false;
    bool m_bResetOpen = false;
};
