#pragma once

#include <QColor>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <memory>

#include "prompt/CProgressPrompt.h"

class QDialog;
class QWidget;

// Every question the program puts to the user goes through one service: the
// file choosers, the message boxes and the modal dialogs of every layer.
// The program runs the desktop's own dialogs (this class); a test installs a
// fake in its place that answers without a window.
class CPromptService {
public:
    virtual ~CPromptService() = default;

    // The service in use: the installed one, else the desktop's.
    static CPromptService& instance();
    // Makes service the one in use and returns the one it replaces (null for
    // the desktop's); installing null brings the desktop's back. The caller
    // keeps ownership.
    static CPromptService* install(CPromptService* service);

    // A file to open, a file to save, an existing folder: the chosen path,
    // empty when cancelled. start is the folder (or file) the chooser opens
    // at; options are QFileDialog::Options.
    virtual QString askOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                QFileDialog::Options options = {});
    virtual QString askSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                                QFileDialog::Options options = {});
    virtual QString askFolder(QWidget* parent, const QString& caption, const QString& start,
                              QFileDialog::Options options = QFileDialog::ShowDirsOnly);
    // A message box; returns the QMessageBox::StandardButton chosen.
    virtual int showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                            QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                            QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    // A question with the buttons Yes and No that the user may also leave
    // unanswered, with Escape or the box's close button: returns
    // QMessageBox::Yes, QMessageBox::No, or QMessageBox::Cancel when left
    // unanswered, which is never taken for No. The box is run with run().
    virtual int askYesNo(QWidget* parent, const QString& title, const QString& text);
    // Runs a modal dialog the caller has built; returns its result code.
    virtual int run(QDialog* dialog);
    // The progress of a task of `maximum` steps that runs on the caller's
    // thread: a modal bar with Cancel, shown only once the task has taken
    // more than a second. It goes when the returned object does.
    virtual std::unique_ptr<CProgressPrompt> showProgress(QWidget* parent, const QString& title,
                                                          const QString& text, int maximum);

    // Questions built on run(): a colour (invalid when cancelled) and a line
    // of text (accepted, when given, tells whether it was confirmed).
    QColor askColour(QWidget* parent, const QColor& initial, const QString& title,
                     QColorDialog::ColorDialogOptions options = {});
    QString askText(QWidget* parent, const QString& title, const QString& label, const QString& preset,
                    bool* accepted = nullptr);

    // Where a file chooser opens: start when it exists (or names a file to
    // be written in a folder that exists); with no remembered place (empty)
    // the user's Documents folder, made when missing (the home folder when
    // it cannot be made); a relative start is taken inside that folder, and
    // a folder that does not exist gives the nearest one above it that
    // does, never wherever the program was started.
    static QString startFolder(const QString& start);
    // The remembered folder a chooser of the user's own files starts in:
    // the folder itself, or the user's Documents folder when none is
    // remembered or it lies inside the program's own folder (beside the
    // executable).
    static QString userFolder(const QString& remembered);
};
