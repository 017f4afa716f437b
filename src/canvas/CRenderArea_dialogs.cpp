// The file questions, message boxes and modal dialogs of the canvas's
// commands, answered by the dialog hooks when a test set them.
#include "canvas/CRenderArea.h"

#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>

QString CRenderArea::DialogHooks::askOpenFileName(QWidget* parent, const QString& caption, const QString& folder,
                                                  const QString& filter, int options) const
{
    if (openFileName)
        return openFileName(caption, folder);
    return QFileDialog::getOpenFileName(parent, caption, folder, filter, nullptr, QFileDialog::Options(options));
}

int CRenderArea::DialogHooks::showMessage(QWidget* parent, int icon, const QString& title, const QString& text,
                                          int buttons) const
{
    if (message)
        return message(icon, title, text, buttons);
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::StandardButtons(buttons), parent);
    return box.exec();
}

int CRenderArea::DialogHooks::run(QDialog* dialog) const
{
    if (exec)
        return exec(dialog);
    return dialog->exec();
}
