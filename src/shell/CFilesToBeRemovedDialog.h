#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class CFilesToBeRemovedDialog;
}

class QListWidget;

// "File Maintenance": lists files left over from an earlier installation,
// each with a check box, and deletes the checked ones on Ok. Only files
// inside the program's own installation folder are ever deleted.
class CFilesToBeRemovedDialog : public QDialog
{
    Q_OBJECT

public:
    CFilesToBeRemovedDialog(QStringList files, QWidget* parent);
    ~CFilesToBeRemovedDialog() override;

    QListWidget* getListWidget() const;

    // The folder files must lie in (the executable's folder unless set);
    // an empty folder restores the default.
    static void SetInstallationFolder(const QString& folder);
    static QString InstallationFolder();
    // True when the file lies inside the installation folder, links and
    // ".." resolved.
    static bool IsInsideInstallation(const QString& path);

private slots:
    void on_CFilesToBeRemovedDialog_accepted();

private:
    Ui::CFilesToBeRemovedDialog* ui;
};
