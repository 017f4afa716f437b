#pragma once

#include <QDialog>

#include "ui_CNewVersionDialog.h"

// Announces a newer version of the program served by the web service and
// offers to download it.
class CNewVersionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CNewVersionDialog(QWidget* parent = nullptr);
    ~CNewVersionDialog() override;

    // Shows the dialog modally when the served version text, trimmed, is a
    // dotted version newer than the running one; anything else (the same
    // version, an older one, text that is no version) shows nothing.
    static void ShowUpdateDialog(QString version, QWidget* parent);

    // The version to offer for a served text: the cleaned version when it
    // is newer than the running one, otherwise empty.
    static QString OfferedVersion(const QString& served);
    // The served text as a version to offer: trimmed, digits and dots only
    // ("2.7.3"); empty when it is not one.
    static QString CleanVersion(const QString& served);
    // Compares two dotted versions number by number (missing numbers are
    // 0): negative, 0 or positive like strcmp.
    static int CompareVersions(const QString& a, const QString& b);

    void setVersion(const QString& version);

private slots:
    void on_downloadButton_clicked();
    void on_CancelButton_clicked();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    Ui_CNewVersionDialog* ui;
};
