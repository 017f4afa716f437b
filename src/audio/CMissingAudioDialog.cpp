/*
 * Builds a modal question about a missing audio file and records the answer for the caller to read
 * once the dialog closes. Each button ends in accept(), so the dialog's result code does not tell
 * them apart; the action and the replacement path do.
 */
#include "audio/CMissingAudioDialog.h"
#include "prompt/CPromptService.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CMissingAudioDialog::CMissingAudioDialog(const QString& missingFile, const QString& candidate, QWidget* parent)
    : QDialog(parent)
    , candidatePath(candidate)
    , missingPath(missingFile)
{
    setWindowTitle(tr("Audio File Not Found"));
    setModal(true);
    resize(600, 250);
    auto* layout = new QVBoxLayout(this);

    QString text = tr("The following audio file could not be found:<br><br>");
    // The label shows rich text, so the path is escaped; otherwise a name holding & or < would be
    // read as markup.
    text += QString("<b>%1</b><br><br>").arg(missingFile.toHtmlEscaped());
    if (!candidate.isEmpty()) {
        text += tr("A possible replacement was found:<br><br>");
        text += QString("<b>%1</b><br><br>").arg(candidate.toHtmlEscaped());
        text += tr("Would you like to use it?");
    } else {
        text += tr("You may continue without this audio or choose another file.");
    }
    auto* label = new QLabel(text, this);
    label->setObjectName("messageLabel");
    label->setTextFormat(Qt::RichText);
    label->setWordWrap(true);
    layout->addWidget(label);
    layout->addStretch();

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* ok = new QPushButton(tr("OK"), this);
    ok->setObjectName("okButton");
    // Plain OK leaves the action at its initial ContinueWithoutAudio and the replacement empty.
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    buttons->addWidget(ok);
    // Without a candidate there is nothing to accept, so the button is not made.
    if (!candidate.isEmpty()) {
        auto* accept = new QPushButton(tr("Accept This"), this);
        accept->setObjectName("acceptCandidateButton");
        connect(accept, &QPushButton::clicked, this, &CMissingAudioDialog::onAcceptCandidate);
        buttons->addWidget(accept);
    }
    auto* browse = new QPushButton(tr("Browse..."), this);
    browse->setObjectName("browseButton");
    connect(browse, &QPushButton::clicked, this, &CMissingAudioDialog::onBrowse);
    buttons->addWidget(browse);
    layout->addLayout(buttons);
}

QString CMissingAudioDialog::ReplaceFileName(const QString& documentPath, const QString& audioPath)
{
    const QString folder = QFileInfo(documentPath).absolutePath();
    return QDir(folder).filePath(QFileInfo(audioPath).fileName());
}

void CMissingAudioDialog::onAcceptCandidate()
{
    // The answer is stored before accept(), which closes the dialog and lets the caller go on.
    chosenAction = UseCandidate;
    replacement = candidatePath;
    accept();
}

void CMissingAudioDialog::onBrowse()
{
    const QFileInfo missing(missingPath);
    // Proposes the missing file's old folder and name as the starting point.
    const QString start = QDir(missing.path()).filePath(missing.fileName());
    const QString chosen = CPromptService::instance().askOpenFile(
        this, tr("Select Replacement Audio"), start, tr("Audio Files (*.wav *.mp3 *.ogg *.flac);;All Files (*)"));
    // Cancelling the file prompt keeps this dialog open with its answer unchanged, so another
    // button can still be chosen.
    if (chosen.isEmpty())
        return;
    chosenAction = UseBrowsedFile;
    replacement = chosen;
    accept();
}
