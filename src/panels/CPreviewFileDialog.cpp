/*
 * Extends the file dialog with a picture of the highlighted file, and offers a one-call way to ask
 * for an image path. Each change of the highlighted entry is decoded into one preview texture,
 * which the dialog owns and the preview widget displays.
 */
#include "panels/CPreviewFileDialog.h"

#include "document/CDataFolders.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QStandardPaths>
#include <QUrl>
#include <QVBoxLayout>

#include "document/CDataFolders.h"
#include "document/CVeluminaSettings.h"
#include "model/CTexture.h"
#include "panels/CTextureWidget.h"
#include "prompt/CPromptService.h"

namespace {

// A platform may report no folder for a location; the result is then built from an empty path.
QUrl firstLocation(QStandardPaths::StandardLocation location)
{
    const QStringList folders = QStandardPaths::standardLocations(location);
    return QUrl::fromLocalFile(folders.isEmpty() ? QString() : folders.first());
}

} // namespace

CPreviewFileDialog::CPreviewFileDialog(QWidget* parent, const QString& caption, const QString& directory,
                                       const QString&)
    : QFileDialog(parent, caption, directory, tr("Png Image Files (*.png);;All files (*.*)"))
{
    // The preview column, the grid layout and the sidebar entries need Qt's own widget-based
    // dialog; a native one has no layout to extend.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setObjectName("PreviewFileDialog");

    previewTexture = new CTexture(QStringLiteral("preview"));
    preview = new CTextureWidget(this);
    preview->setObjectName("labelPreview");
    preview->setMinimumSize(256, 256);
    auto* column = new QVBoxLayout;
    column->addWidget(preview);
    column->addStretch();
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addLayout(column, 1, 3, 1, 1);
    setMinimumSize(900, 500);

    connect(this, &QFileDialog::currentChanged, this, &CPreviewFileDialog::OnCurrentChanged);

    // The textures that ship with the program and the user's own folder for
    // new ones, side by side.
    const QString textures = CDataFolders::Shipped(QStringLiteral("textures"));
    const QString myTextures = CDataFolders::User(QStringLiteral("textures"));
    setHistory(QStringList() << textures << myTextures);
    setSidebarUrls(QList<QUrl>() << firstLocation(QStandardPaths::PicturesLocation)
                                 << firstLocation(QStandardPaths::DocumentsLocation)
                                 << QUrl::fromLocalFile(QDir::homePath()) << QUrl("file://")
                                 << QUrl::fromLocalFile(textures) << QUrl::fromLocalFile(myTextures));
}

CPreviewFileDialog::~CPreviewFileDialog()
{
    // The texture is not a child of the dialog, so it is deleted by hand. OnCurrentChanged may
    // have exchanged it, and this frees the latest one.
    delete previewTexture;
}

void CPreviewFileDialog::OnCurrentChanged(const QString& path)
{
    // Only files the image reader knows are decoded, so a large file that is
    // no image is not read whole.
    QImageReader reader(path);
    const QImage image = reader.canRead() ? reader.read() : QImage();
    if (!image.isNull()) {
        previewTexture->setImage(image);
    } else {
        // A folder or an unreadable file must not leave the previous picture standing, so a fresh
        // texture takes its place. The widget still holds the old pointer until setTexture below,
        // which therefore has to run before any repaint.
        delete previewTexture;
        previewTexture = new CTexture(QStringLiteral("preview"));
    }
    preview->setTexture(previewTexture);
    preview->update();
}

// Gives an empty string when the dialog is cancelled or the choice is not an existing file, such
// as a folder. Whether the file holds an image is not checked here, so the caller must handle a
// failed read.
QString CPreviewFileDialog::chooseImageFile(QWidget* parent, const QString& caption)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    CPreviewFileDialog dialog(
        parent, caption, CPromptService::startFolder(settings ? settings->getLastImageFolder() : QString()), QString());
    if (CPromptService::instance().run(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    const QString path = dialog.selectedFiles().first();
    return QFileInfo(path).isFile() ? path : QString();
}
