#include "prompt/CImportProgress.h"

#include <algorithm>

#include "prompt/CPromptService.h"

CImportProgress::CImportProgress(QWidget* parent, const QString& title, const QString& text, bool finishes)
    : prompt(CPromptService::instance().showProgress(parent, title, text, 2 * HalfBar)),
      finishingSteps(finishes ? FinishingBar : 0)
{
}

bool CImportProgress::reading(double fraction)
{
    return report(int(std::min(std::max(fraction, 0.0), 1.0) * HalfBar));
}

bool CImportProgress::making(long long done, long long total)
{
    return reportStep(done, total, HalfBar, 2 * HalfBar - finishingSteps);
}

bool CImportProgress::finishing(long long done, long long total)
{
    return reportStep(done, total, 2 * HalfBar - finishingSteps, 2 * HalfBar);
}

void CImportProgress::setText(const QString& text)
{
    prompt->setText(text);
}

bool CImportProgress::reportStep(long long done, long long total, int from, int to)
{
    if (total <= 0)
        return report(to);
    return report(from + int(std::min(std::max(done, 0LL), total) * (to - from) / total));
}

bool CImportProgress::report(int value)
{
    stopped = stopped || !prompt->advance(value);
    return !stopped;
}
