/*
 * Maps the stages of an import or open onto one bar and passes each report to the prompt. All
 * stage reports end in report(), which keeps the highest value and remembers a cancel.
 */
#include "prompt/CImportProgress.h"

#include <algorithm>

#include "prompt/CPromptService.h"

namespace {

double clamped(double fraction)
{
    return std::min(std::max(fraction, 0.0), 1.0);
}

} // namespace

CImportProgress::CImportProgress(QWidget* parent, const QString& title, const QString& text, bool finishes)
    : prompt(CPromptService::instance().showProgress(parent, title, text, FullBar)),
      finishingSteps(finishes ? FinishingBar : 0)
{
}

bool CImportProgress::reading(double fraction)
{
    return report(int(clamped(fraction) * HalfBar));
}

bool CImportProgress::making(long long done, long long total)
{
    return reportStep(done, total, HalfBar, FullBar - finishingSteps);
}

bool CImportProgress::finishing(long long done, long long total)
{
    return reportStep(done, total, FullBar - finishingSteps, FullBar);
}

bool CImportProgress::opening(double fraction)
{
    return report(int(clamped(fraction) * (FullBar - ShowingBar)));
}

void CImportProgress::done()
{
    shown = FullBar;
    prompt->advance(FullBar);
}

void CImportProgress::setText(const QString& text)
{
    prompt->setText(text);
}

bool CImportProgress::reportStep(long long done, long long total, int from, int to)
{
    // A stage without steps counts as finished. Otherwise, 250 of 1000 steps from 1000 to 1950
    // give 1000 + 237 = 1237.
    if (total <= 0)
        return report(to);
    return report(from + int(std::min(std::max(done, 0LL), total) * (to - from) / total));
}

bool CImportProgress::report(int value)
{
    // A stage that weighed its work too little leaves the bar where the
    // next one finds it.
    shown = std::max(shown, value);
    // After a cancel the prompt is no longer asked, so the answer cannot turn back to true.
    stopped = stopped || !prompt->advance(shown);
    return !stopped;
}
