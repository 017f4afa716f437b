#pragma once

#include <QString>
#include <memory>

#include "prompt/CProgressPrompt.h"

class QWidget;

// The progress of an import, shown through CPromptService::showProgress:
// reading the file fills the first half of the bar, making the document's
// content of it the second. An import that finishes (puts what it made in
// place once all is made) has the last FinishingBar steps of the bar for
// that. An open fills the bar up to its last ShowingBar steps with reading
// the file and working on what was read; those steps are for the window
// taking the document. The bar never goes back. Once the user has
// cancelled, every report answers false.
class CImportProgress
{
public:
    static constexpr int HalfBar = 1000;
    static constexpr int FullBar = 2 * HalfBar;
    static constexpr int FinishingBar = 50;
    static constexpr int ShowingBar = 80;

    CImportProgress(QWidget* parent, const QString& title, const QString& text, bool finishes = false);

    // `fraction` (0 to 1) of the file is read.
    bool reading(double fraction);
    // `done` of `total` steps of making the content are done.
    bool making(long long done, long long total);
    // `done` of `total` steps of finishing are done.
    bool finishing(long long done, long long total);
    // An open: `fraction` (0 to 1) of the file is read and worked on.
    bool opening(double fraction);
    // The task is done and its result shown: the bar stands full, whatever
    // the user answers, as nothing is left to cancel.
    void done();
    void setText(const QString& text);
    bool cancelled() const { return stopped; }

private:
    bool report(int value);
    // `done` of `total` across the bar from `from` to `to`.
    bool reportStep(long long done, long long total, int from, int to);

    std::unique_ptr<CProgressPrompt> prompt;
    const int finishingSteps;
    int shown = 0;
    bool stopped = false;
};
