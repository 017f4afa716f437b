#include "prompt/CPromptService.h"

#include <QPushButton>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QProgressDialog>
#include <QStandardPaths>

namespace {

CPromptService* installed = nullptr;

QString documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QDir().mkpath(documents))
        return documents;
    return QDir::homePath();
}

// The desktop's progress: a window-modal bar that appears once the task has
// run for a second. Reports closer together than the eye can follow leave
// the bar as it is, so that a task may report every small step cheaply.
class DesktopProgress : public CProgressPrompt {
public:
    DesktopProgress(QWidget* parent, const QString& title, const QString& text, int maximum)
        : dialog(text, QCoreApplication::translate("CPromptService", "Cancel"), 0, maximum, parent)
    {
        dialog.setWindowTitle(title);
        dialog.setWindowModality(Qt::WindowModal);
        dialog.setMinimumDuration(1000);
        dialog.setAutoClose(false);
        dialog.setAutoReset(false);
        dialog.setValue(0);
        sinceReported.start();
    }

    bool advance(int value) override
    {
        // The bar's clock starts at 0, and would start again at another 0.
        // The end of the task is shown however soon it comes.
        const bool end = value >= dialog.maximum();
        if (value > 0 && !dialog.wasCanceled() && (end || sinceReported.elapsed() >= 40)) {
            sinceReported.restart();
            // Shows the bar once a second has gone, and lets Cancel through.
            const int shown = qMin(value, dialog.maximum());
            const bool moves = shown != dialog.value();
            dialog.setValue(shown);
            // Until the bar shows, what was posted to the windows is handled
            // and they draw; the user's input waits for the bar. A shown bar
            // (modal) lets every event through when it moves, and does not
            // when it stands: the work after the last bytes of a file were
            // read would hold the windows until its end.
            if (!dialog.isVisible())
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            else if (!moves)
                QCoreApplication::processEvents();
        }
        return !dialog.wasCanceled();
    }

    void setText(const QString& text) override { dialog.setLabelText(text); }

private:
    QProgressDialog dialog;
    QElapsedTimer sinceReported;
};

} // namespace

CPromptService& CPromptService::instance()
{
    static CPromptService desktop;
    return installed ? *installed : desktop;
}

CPromptService* CPromptService::install(CPromptService* service)
{
    CPromptService* previous = installed;
    installed = service;
    return previous;
}

QString CPromptService::startFolder(const QString& start)
{
    if (start.isEmpty())
        return documentsFolder();
    const QString path = QFileInfo(start).isAbsolute() ? start : QDir(documentsFolder()).filePath(start);
    const QFileInfo info(path);
    // A file still to be written in a folder that exists is offered by name.
    if (info.exists() || (!info.suffix().isEmpty() && info.absoluteDir().exists()))
        return path;
    // A chooser given a folder that does not exist would show the folder
    // the program was started in; the nearest one that exists is shown
    // instead (the Documents folder, made first, for the program's own
    // folders inside it).
    documentsFolder();
    QString folder = info.absoluteFilePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            return QDir::homePath();
        folder = up;
    }
    return folder;
}

QString CPromptService::userFolder(const QString& remembered)
{
    if (remembered.isEmpty())
        return documentsFolder();
    const QString program = QDir::cleanPath(QCoreApplication::applicationDirPath());
    const QString folder = QDir::cleanPath(QFileInfo(remembered).absoluteFilePath());
    if (folder == program || folder.startsWith(program + '/'))
        return documentsFolder();
    return remembered;
}

QString CPromptService::askOpenFile(QWidget* parent, const QString& caption, const QString& start,
                                    const QString& filter, QFileDialog::Options options)
{
    return QFileDialog::getOpenFileName(parent, caption, startFolder(start), filter, nullptr, options);
}

QString CPromptService::askSaveFile(QWidget* parent, const QString& caption, const QString& start,
                                    const QString& filter, QFileDialog::Options options)
{
    return QFileDialog::getSaveFileName(parent, caption, startFolder(start), filter, nullptr, options);
}

QString CPromptService::askFolder(QWidget* parent, const QString& caption, const QString& start,
                                  QFileDialog::Options options)
{
    return QFileDialog::getExistingDirectory(parent, caption, startFolder(start), options);
}

int CPromptService::showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                                QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton)
{
    QMessageBox box(icon, title, text, buttons, parent);
    if (defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(defaultButton);
    return box.exec();
}

int CPromptService::askYesNo(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, parent);
    // Escape and the close button press a Cancel button that is never
    // shown: with Yes and No alone, the box would take them for No.
    QPushButton* leave = box.addButton(QMessageBox::Cancel);
    leave->hide();
    box.setEscapeButton(leave);
    const int answer = run(&box);
    if (box.clickedButton() == leave)
        return QMessageBox::Cancel;
    return answer;
}

int CPromptService::run(QDialog* dialog)
{
    return dialog->exec();
}

std::unique_ptr<CProgressPrompt> CPromptService::showProgress(QWidget* parent, const QString& title,
                                                              const QString& text, int maximum)
{
    return std::make_unique<DesktopProgress>(parent, title, text, maximum);
}

QColor CPromptService::askColour(QWidget* parent, const QColor& initial, const QString& title,
                                 QColorDialog::ColorDialogOptions options)
{
    QColorDialog dialog(parent);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    dialog.setOptions(options);
    dialog.setCurrentColor(initial);
    run(&dialog);
    return dialog.selectedColor();
}

QString CPromptService::askText(QWidget* parent, const QString& title, const QString& label, const QString& preset,
                                bool* accepted)
{
    QInputDialog dialog(parent);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setTextValue(preset);
    const bool ok = run(&dialog) == QDialog::Accepted;
    if (accepted)
        *accepted = ok;
    return ok ? dialog.textValue() : QString();
}
