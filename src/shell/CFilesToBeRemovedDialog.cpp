/*
 * Lists files with a check box each and, when the dialog is accepted, deletes the ones still
 * checked. Rows start checked, and the row text itself is the path that gets deleted. The location
 * test runs at deletion time, against a folder shared by the whole process.
 */
#include "shell/CFilesToBeRemovedDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "ui_CFilesToBeRemovedDialog.h"

namespace {

// The string is built on the first call, and returning a reference lets the setter and the getter
// work on the same one.
QString& installationFolderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

CFilesToBeRemovedDialog::CFilesToBeRemovedDialog(QStringList files, QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CFilesToBeRemovedDialog)
{
    ui->setupUi(this);
    for (const QString& path : files) {
        auto* item = new QListWidgetItem(path, ui->listWidget);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setData(Qt::CheckStateRole, Qt::Checked);
    }
}

CFilesToBeRemovedDialog::~CFilesToBeRemovedDialog()
{
    delete ui;
}

QListWidget* CFilesToBeRemovedDialog::getListWidget() const
{
    return ui->listWidget;
}

void CFilesToBeRemovedDialog::SetInstallationFolder(const QString& folder)
{
    installationFolderOverride() = folder;
}

QString CFilesToBeRemovedDialog::InstallationFolder()
{
    return installationFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath()
                                                  : installationFolderOverride();
}

bool CFilesToBeRemovedDialog::IsInsideInstallation(const QString& path)
{
    // canonicalFilePath gives an empty string for a folder that does not exist, so a missing root
    // refuses every path.
    const QString root = QFileInfo(InstallationFolder()).canonicalFilePath();
    if (root.isEmpty() || path.isEmpty())
        return false;
    // The folder holding the entry, with links and ".." resolved; the entry
    // itself may be a link, which deleting removes without following.
    const QFileInfo entry(path);
    if (entry.fileName().isEmpty() || entry.fileName() == "." || entry.fileName() == "..")
        return false;
    const QString folder = QFileInfo(entry.absolutePath()).canonicalFilePath();
    // The added slash keeps sibling folders out: with root /opt/app, /opt/app/old passes but
    // /opt/app2 does not.
    return !folder.isEmpty() && (folder == root || folder.startsWith(root + "/"));
}

// The name follows Qt's pattern of "on", object name and signal name, by which setupUi connects
// slots; renaming it would break the link without a compile error.
void CFilesToBeRemovedDialog::on_CFilesToBeRemovedDialog_accepted()
{
    for (int i = 0; i < ui->listWidget->count(); ++i) {
        QListWidgetItem* item = ui->listWidget->item(i);
        if (item->data(Qt::CheckStateRole).toInt() != Qt::Checked)
            continue;
        const QString path = item->text();
        if (!IsInsideInstallation(path)) {
            qDebug("refused [%s]: not inside the installation folder", path.toLocal8Bit().constData());
            continue;
        }
        // A failed removal is only logged, and the loop goes on with the next row.
        const bool removed = QFile::remove(path);
        qDebug("removed [%s] result [%d]", path.toLocal8Bit().constData(), removed ? 1 : 0);
    }
}
