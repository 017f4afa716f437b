#pragma once

#include <QFileDialog>
#include <QMessageBox>
#include <QString>

#include "prompt/CPromptService.h"

// Answers the window's questions as a user would: the file chooser gives the
// file set beforehand, and a question is answered No.
class BenchPrompts : public CPromptService
{
public:
    BenchPrompts()
        : previous(CPromptService::install(this))
    {
    }
    ~BenchPrompts() override { CPromptService::install(previous); }

    QString askOpenFile(QWidget*, const QString&, const QString&, const QString&, QFileDialog::Options) override
    {
        return chosenFile;
    }
    int showMessage(QWidget*, QMessageBox::Icon, const QString&, const QString&, QMessageBox::StandardButtons,
                    QMessageBox::StandardButton) override
    {
        return QMessageBox::No;
    }

    QString chosenFile;

private:
    CPromptService* previous;
};
