/*
 * Follows a colour from an image file to the text that describes it. The preview turns a widget
 * position into an image pixel and signals its colour, the info widget formats that colour, and
 * the dialog obtains the image through a file dialog and remembers its folder. Modal dialogs are
 * answered by callbacks registered beforehand.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "ColourTestSupport.h"
#include "colour/CColorInfoWidget.h"
#include "colour/CImageColorPickerDialog.h"
#include "colour/CImagePreviewWidget.h"

TEST(ImageColorPicker, PreviewMapsWidgetPositionsOntoTheStretchedImage)
{
    QImage image(1000, 500, QImage::Format_ARGB32);
    image.fill(Qt::white);
    // The widget is a fifth of the image's size, so position (100, 50) maps to pixel (500, 250).
    // Only that pixel is coloured, so a mapping one pixel off would read white.
    image.setPixelColor(500, 250, QColor(10, 20, 30, 128));
    CImagePreviewWidget preview;
    EXPECT_FALSE(preview.getColorFromPos(QPoint(1, 1)).isValid());   // no image yet
    preview.setImage(image);
    preview.resize(200, 100);
    EXPECT_EQ(preview.getColorFromPos(QPoint(100, 50)), QColor(10, 20, 30, 128));
    EXPECT_FALSE(preview.getColorFromPos(QPoint(250, 50)).isValid());

    QSignalSpy picked(&preview, &CImagePreviewWidget::colorPicked);
    // No button is held: hovering alone is enough to pick.
    QMouseEvent move(QEvent::MouseMove, QPoint(100, 50), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&preview, &move);
    ASSERT_EQ(picked.count(), 1);

    CColorInfoWidget info;
    EXPECT_EQ(info.getLabel()->text(), "RGBA: (0, 0, 0, 0)");
    info.updateColor(picked.at(0).at(0).value<QColor>());
    EXPECT_EQ(info.getLabel()->text(), "RGBA: (10, 20, 30, 128)");
    // The style sheet takes the colour as alpha, red, green, blue in hex: 128 is 80, then 0a, 14
    // and 1e.
    EXPECT_EQ(info.getSwatch()->styleSheet(), "background-color: #800a141e;");
}

// Gives these tests the settings fixture under their own suite name, since googletest does not
// allow TEST and TEST_F to share one.
class ImagePickerDialog : public FreshSettings
{
};

TEST_F(ImagePickerDialog, CancellingTheFileDialogShowsNoPicker)
{
    CImageColorPickerDialog picker;
    QString title;
    // Must be registered before openImage(), which does not return until the file dialog has
    // closed.
    onNextModal([&title](QWidget* modal) {
        title = modal->windowTitle();
        qobject_cast<QDialog*>(modal)->reject();
    });
    picker.openImage();
    EXPECT_EQ(title, "Open Image");
    EXPECT_FALSE(picker.isVisible());
}

TEST_F(ImagePickerDialog, AChosenImageIsShownAndItsFolderRemembered)
{
    QTemporaryDir folder;
    const QString file = folder.filePath("swatch.png");
    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(QColor(1, 2, 3));
    ASSERT_TRUE(image.save(file));

    CImageColorPickerDialog picker;
    onNextModal([&file](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Once the dialog has the focus, selectFile() leaves the name field
        // alone, so the path is typed into it as a user would.
        dialog->selectFile(file);
        if (auto* name = dialog->findChild<QLineEdit*>("fileNameEdit"))
            name->setText(file);
        // QFileDialog declares done() protected, so the call goes through the public QDialog one;
        // being virtual, it still runs the file dialog's version.
        static_cast<QDialog*>(dialog)->done(QDialog::Accepted);
    });
    picker.openImage();
    EXPECT_TRUE(picker.isVisible());
    EXPECT_EQ(picker.windowTitle(), "Image Color Picker");
    EXPECT_TRUE(picker.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(picker.getPreview()->getImage().pixelColor(0, 0), QColor(1, 2, 3));
    CVeluminaSettings fromFile;
    fromFile.loadFromFile();
    EXPECT_EQ(fromFile.getLastImageFolder(), QDir(folder.path()).absolutePath());

    // A file that is no image leaves the preview empty and deaf.
    const QString broken = folder.filePath("broken.png");
    // Opening for writing creates an empty file, and the temporary QFile closes it at the end of
    // the statement.
    QFile(broken).open(QIODevice::WriteOnly);
    picker.showImageFile(broken);
    // The image shown before is dropped, not kept, when the new file cannot be read.
    EXPECT_TRUE(picker.getPreview()->getImage().isNull());
    QSignalSpy picked(picker.getPreview(), &CImagePreviewWidget::colorPicked);
    QMouseEvent move(QEvent::MouseMove, QPoint(5, 5), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(picker.getPreview(), &move);
    EXPECT_EQ(picked.count(), 0);
}
