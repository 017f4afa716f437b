#pragma once

#include <QDialog>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "prompt/CPromptService.h"

// The tests' stand-in for the program's dialogs: installed while it lives
// (the one it replaced comes back when it goes). Each question set here is
// answered by it; a question left unset shows the real dialog, which a test
// can drive through QApplication::activeModalWidget().
class FakePromptService : public CPromptService {
public:
    FakePromptService() : previous(CPromptService::install(this)) { }
    ~FakePromptService() override { CPromptService::install(previous); }
    FakePromptService(const FakePromptService&) = delete;
    FakePromptService& operator=(const FakePromptService&) = delete;

    // (caption, start) -> chosen path; empty for a cancelled chooser.
    std::function<QString(const QString&, const QString&)> openFile;
    std::function<QString(const QString&, const QString&)> saveFile;
    std::function<QString(const QString&, const QString&)> folder;
    // (QMessageBox::Icon, title, text, QMessageBox::StandardButtons) -> the
    // QMessageBox::StandardButton chosen.
    std::function<int(int, const QString&, const QString&, int)> message;
    // A modal dialog the program built -> its result code.
    std::function<int(QDialog*)> exec;
    // (text, value, maximum) of each progress report -> false to cancel.
    std::function<bool(const QString&, int, int)> progress;

    // Progress reports go into values, checked against the bar's maximum,
    // and cancel where cancelAt(value, maximum) says.
    void recordProgress(std::vector<int>& values, int maximum, std::function<bool(int, int)> cancelAt)
    {
        progress = [&values, maximum, cancelAt](const QString&, int value, int reported) {
            values.push_back(value);
            EXPECT_EQ(reported, maximum);
            return !cancelAt(value, reported);
        };
    }

    QString askOpenFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                        QFileDialog::Options options = {}) override
    {
        return openFile ? openFile(caption, start)
                        : CPromptService::askOpenFile(parent, caption, start, filter, options);
    }
    QString askSaveFile(QWidget* parent, const QString& caption, const QString& start, const QString& filter,
                        QFileDialog::Options options = {}) override
    {
        return saveFile ? saveFile(caption, start)
                        : CPromptService::askSaveFile(parent, caption, start, filter, options);
    }
    QString askFolder(QWidget* parent, const QString& caption, const QString& start,
                      QFileDialog::Options options = QFileDialog::ShowDirsOnly) override
    {
        return folder ? folder(caption, start) : CPromptService::askFolder(parent, caption, start, options);
    }
    int showMessage(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
                    QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton) override
    {
        return message ? message(int(icon), title, text, int(buttons))
                       : CPromptService::showMessage(parent, icon, title, text, buttons, defaultButton);
    }
    int askYesNo(QWidget* parent, const QString& title, const QString& text) override
    {
        return message ? message(int(QMessageBox::Question), title, text, int(QMessageBox::Yes | QMessageBox::No))
                       : CPromptService::askYesNo(parent, title, text);
    }
    int run(QDialog* dialog) override { return exec ? exec(dialog) : CPromptService::run(dialog); }
    std::unique_ptr<CProgressPrompt> showProgress(QWidget* parent, const QString& title, const QString& text,
                                                  int maximum) override
    {
        if (!progress)
            return CPromptService::showProgress(parent, title, text, maximum);
        return std::make_unique<Progress>(progress, text, maximum);
    }

private:
    // Hands every report to the test's function; once it said cancel, the
    // task is told so from then on, as by the dialog.
    class Progress : public CProgressPrompt {
    public:
        Progress(std::function<bool(const QString&, int, int)> report, const QString& text, int maximum)
            : report(std::move(report)), text(text), maximum(maximum)
        {
        }
        bool advance(int value) override { return going = going && report(text, value, maximum); }
        void setText(const QString& line) override { text = line; }

    private:
        std::function<bool(const QString&, int, int)> report;
        QString text;
        int maximum;
        bool going = true;
    };

    CPromptService* previous;
};
