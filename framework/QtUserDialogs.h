// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "UserDialogs.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QFileDialog;
class QMessageBox;

// The user's dialogs as Qt shows them: QMessageBox and QFileDialog, modal over the parent window.
class CQtUserDialogs final : public CUserDialogs
{
public:
    // The window the dialogs are modal over; null (the default) centres them on the screen.
    void SetParentWindow(QWidget* pParent) { m_pParent = pParent; }

    Answer MessageBox(const QString& strCaption, const QString& strText, Icon icon, Buttons buttons) override;
    int AskQuestion(const QString& strCaption, const QString& strText, const QString& strDetails, Icon icon,
                    const QStringList& buttons) override;
    QString GetOpenFileName(const CFileDialogOptions& options) override;
    QStringList GetOpenFileNames(const CFileDialogOptions& options) override;
    QString GetSaveFileName(const CFileDialogOptions& options) override;

    // The dialogs as they are configured before they run.
    static std::unique_ptr<QMessageBox> CreateMessageBox(QWidget* pParent, const QString& strCaption,
                                                         const QString& strText, Icon icon, Buttons buttons);
    static std::unique_ptr<QMessageBox> CreateQuestionBox(QWidget* pParent, const QString& strCaption,
                                                          const QString& strText, const QString& strDetails,
                                                          Icon icon, const QStringList& buttons);
    static std::unique_ptr<QFileDialog> CreateFileDialog(QWidget* pParent, const CFileDialogOptions& options,
                                                         bool bSave);
    // The open dialog that takes several existing files at once.
    static std::unique_ptr<QFileDialog> CreateOpenFilesDialog(QWidget* pParent,
                                                              const CFileDialogOptions& options);

private:
    QString RunFileDialog(const CFileDialogOptions& options, bool bSave);

    QPointer<QWidget> m_pParent;
};
