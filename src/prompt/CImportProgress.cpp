#include "prompt/CImportProgress.h"

#include <algorithm>

#include "prompt/CPromptService.h"

CImportProgress::CImportProgress(QWidget* parent, const QString& title, const QString& text)
    : prompt(CPromptService::instance().showProgress(parent, title, text, 2 * HalfBar))
{
}

bool CImportProgress::reading(double fraction)
{
    return report(int(std::min(std::max(fraction, 0.0), 1.0) * HalfBar));
}

bool CImportProgress::making(long long done, long long total)
{
    if (total <= 0)
        return report(2 * HalfBar);
    return report(HalfBar + int(std::min(std::max(done, 0LL), total) * HalfBar / total));
}

void CImportProgress::setText(const QString& text)
{
    prompt->setText(text);
}

bool CImportProgress::report(int value)
{
    stopped = stopped || !prompt->advance(value);
    return !stopped;
}
