// SPDX-License-Identifier: GPL-3.0-or-later
#include "ListCtrlModel.h"

CListCtrlModel::CListCtrlModel(QObject* pParent) : QAbstractTableModel(pParent) {}

void CListCtrlModel::OpenReset()
{
    beginResetModel();
    m_bResetOpen = true;
}

void CListCtrlModel::SetBatching(bool bBatching)
{
    m_bBatching = bBatching;
    if (!bBatching && m_bResetOpen) {
        m_bResetOpen = false;
        endResetModel();
    }
}

void CListCtrlModel::CheckChanged(int nRow)
{
    const QModelIndex cell = index(nRow, 0);
    emit dataChanged(cell, cell, {Qt::CheckStateRole});
}

CListCtrlModel::CSelectionChange CListCtrlModel::SetSelectedRange(int nFirst, int nLast, bool bSelect)
{
    // A byte may alias anything: through the array's operator[] each store would reload its members.
    std::uint8_t* const pStates = m_states.data();
    const std::uint8_t wanted = bSelect ? stateSelected : 0;
    CSelectionChange change;
    for (int i = nFirst; i <= nLast; ++i) {
        if ((pStates[i] & stateSelected) != wanted) {
            pStates[i] ^= stateSelected;
            ++change.nRows;
            change.nLast = i;
        }
    }
    return change;
}

QString CListCtrlModel::GetText(int nRow, int nColumn) const
{
    if (!m_textCallback)
        return {};
    return m_textCallback(nRow, nColumn, m_keys[std::size_t(nRow)]);
}

void CListCtrlModel::InsertRowSignalled(int nRow)
{
    beginInsertRows({}, nRow, nRow);
    m_keys.insert(std::size_t(nRow), CListCtrl::ItemKey::None);
    m_states.insert(std::size_t(nRow), 0);
    endInsertRows();
}

void CListCtrlModel::AppendRows(const CListCtrl::ItemKey* pKeys, const std::uint8_t* pStates,
                                std::size_t nCount)
{
    if (nCount == 0)
        return;
    const bool bBatched = Batched();
    if (!bBatched)
        beginInsertRows({}, GetCount(), GetCount() + int(nCount) - 1);
    m_keys.append(pKeys, nCount);
    m_states.append(pStates, nCount);
    if (!bBatched)
        endInsertRows();
}

void CListCtrlModel::AppendRows(
    std::size_t nCount, const std::function<void(CListCtrl::ItemKey* pKeys, std::uint8_t* pStates)>& fill)
{
    if (nCount == 0)
        return;
    const bool bBatched = Batched();
    if (!bBatched)
        beginInsertRows({}, GetCount(), GetCount() + int(nCount) - 1);
    fill(m_keys.append_for_overwrite(nCount), m_states.append_for_overwrite(nCount));
    if (!bBatched)
        endInsertRows();
}

void CListCtrlModel::RemoveRow(int nRow)
{
    const bool bBatched = Batched();
    if (!bBatched)
        beginRemoveRows({}, nRow, nRow);
    m_keys.erase(std::size_t(nRow));
    m_states.erase(std::size_t(nRow));
    if (!bBatched)
        endRemoveRows();
}

void CListCtrlModel::RemoveRows(std::span<const int> rows)
{
    if (rows.empty())
        return;
    const bool bOneRun = std::size_t(rows.back() - rows.front() + 1) == rows.size();
    const bool bBatched = Batched();
    if (!bBatched) {
        // Several runs would each move the rows below them: one reset is cheaper than that.
        if (bOneRun)
            beginRemoveRows({}, int(rows.front()), int(rows.back()));
        else
            beginResetModel();
    }
    m_keys.erase_sorted(rows);
    m_states.erase_sorted(rows);
    if (!bBatched) {
        if (bOneRun)
            endRemoveRows();
        else
            endResetModel();
    }
}

std::size_t CListCtrlModel::RemoveSelectedRows(int nFirst, int nLast, std::size_t nCount,
                                               const std::function<void(CListCtrl::ItemKey key)>& deleted)
{
    const bool bOneRun = std::size_t(nLast - nFirst + 1) == nCount;
    const bool bBatched = Batched();
    if (!bBatched) {
        if (bOneRun)
            beginRemoveRows({}, nFirst, nLast);
        else
            beginResetModel();
    }
    CListCtrl::ItemKey* const pKeys = m_keys.data();
    std::uint8_t* const pStates = m_states.data();
    std::size_t nKept = std::size_t(nFirst);
    const std::size_t nRows = m_keys.size();
    for (std::size_t i = std::size_t(nFirst); i < nRows; ++i) {
        if (pStates[i] & stateSelected) {
            if (deleted)
                deleted(pKeys[i]);
            continue;
        }
        pKeys[nKept] = pKeys[i];
        pStates[nKept] = pStates[i];
        ++nKept;
    }
    const std::size_t nRemoved = nRows - nKept;
    m_keys.erase_back(nRemoved);
    m_states.erase_back(nRemoved);
    if (!bBatched) {
        if (bOneRun)
            endRemoveRows();
        else
            endResetModel();
    }
    return nRemoved;
}

void CListCtrlModel::RemoveAll()
{
    const bool bBatched = Batched();
    if (!bBatched)
        beginResetModel();
    // A batch that empties the rows is mostly a rebuild: its rows go into the same storage.
    if (bBatched) {
        m_keys.clear_keep_storage();
        m_states.clear_keep_storage();
    } else {
        m_keys.clear();
        m_states.clear();
    }
    if (!bBatched)
        endResetModel();
}

void CListCtrlModel::Permute(const std::vector<std::uint32_t>& order)
{
    const bool bBatched = Batched();
    if (!bBatched)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_keys.permute(order);
    m_states.permute(order);
    if (bBatched)
        return;
    const QModelIndexList from = persistentIndexList();
    if (!from.isEmpty()) {
        std::vector<std::uint32_t> inverse(order.size());
        for (std::size_t i = 0; i < order.size(); ++i)
            inverse[order[i]] = std::uint32_t(i);
        QModelIndexList to;
        to.reserve(from.size());
        for (const QModelIndex& cell : from)
            to.append(index(int(inverse[std::size_t(cell.row())]), cell.column()));
        changePersistentIndexList(from, to);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void CListCtrlModel::TextsChanged(int nFirst, int nLast)
{
    if (m_bBatching || nFirst > nLast || columnCount() == 0)
        return;
    emit dataChanged(index(nFirst, 0), index(nLast, columnCount() - 1), {Qt::DisplayRole});
}

int CListCtrlModel::InsertColumn(int nColumn, const QString& strHeading)
{
    nColumn = std::clamp(nColumn, 0, int(m_headings.size()));
    beginInsertColumns({}, nColumn, nColumn);
    m_headings.insert(nColumn, strHeading);
    endInsertColumns();
    return nColumn;
}

int CListCtrlModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetCount();
}

int CListCtrlModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_headings.size());
}

QVariant CListCtrlModel::data(const QModelIndex& cell, int role) const
{
    if (!checkIndex(cell, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        // An empty first column leaves its whole width to the check box.
        const QString strText = GetText(cell.row(), cell.column());
        if (strText.isEmpty() && cell.column() == 0)
            return {};
        return strText;
    }
    case Qt::CheckStateRole:
        if (cell.column() != 0)
            return {};
        return int(GetState(cell.row()) & stateChecked ? Qt::Checked : Qt::Unchecked);
    default:
        return {};
    }
}

bool CListCtrlModel::setData(const QModelIndex& cell, const QVariant& value, int role)
{
    if (role != Qt::CheckStateRole || cell.column() != 0 ||
        !checkIndex(cell, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) ||
        !m_checkHandler)
        return false;
    m_checkHandler(cell.row(), value.value<Qt::CheckState>() == Qt::Checked);
    return true;
}

Qt::ItemFlags CListCtrlModel::flags(const QModelIndex& cell) const
{
    if (!cell.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (cell.column() == 0)
        result |= Qt::ItemIsUserCheckable;
    return result;
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_headings.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_headings[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}
