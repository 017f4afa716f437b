#pragma once

#include <QDialog>
#include <QString>

// Asked after an open when the document names an audio file that no longer
// exists: use a file of the same name beside the document, continue without
// audio, or choose another file.
class CMissingAudioDialog : public QDialog
{
    Q_OBJECT

public:
    enum Action {
        ContinueWithoutAudio = 0,
        UseCandidate = 1,
        UseBrowsedFile = 2
    };

    // candidate: a replacement found beside the document, empty for none.
    CMissingAudioDialog(const QString& missingFile, const QString& candidate, QWidget* parent);
    ~CMissingAudioDialog() override = default;

    int action() const { return chosenAction; }
    QString replacementFile() const { return replacement; }

    // The file name of audioPath placed in the folder of documentPath.
    static QString ReplaceFileName(const QString& documentPath, const QString& audioPath);

private slots:
    void onAcceptCandidate();
    void onBrowse();

private:
    QString candidatePath;
    QString missingPath;
    int chosenAction = ContinueWithoutAudio;
    QString replacement;
};
