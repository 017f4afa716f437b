#pragma once

#include <QString>
#include <memory>

#include "prompt/CProgressPrompt.h"

class QWidget;

// The progress of an import, shown through CPromptService::showProgress:
// reading the file fills the first half of the bar, making the document's
// content of it the second. Once the user has cancelled, every report
// answers false.
class CImportProgress
{
public:
    static constexpr int HalfBar = 1000;

    CImportProgress(QWidget* parent, const QString& title, const QString& text);

    // `fraction` (0 to 1) of the file is read.
    bool reading(double fraction);
    // `done` of `total` steps of making the content are done.
    bool making(long long done, long long total);
    void setText(const QString& text);
    bool cancelled() const { return stopped; }

private:
    bool report(int value);

    std::unique_ptr<CProgressPrompt> prompt;
    bool stopped = false;
};
