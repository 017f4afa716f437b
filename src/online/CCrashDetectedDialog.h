#pragma once

#include <QDialog>

// Tells the user that the program was not closed properly last time and
// asks whether to send the error report. Closing it counts as not sending.
class CCrashDetectedDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CCrashDetectedDialog(QWidget* parent = nullptr);

    bool shouldSend() const { return sendReport; }

    // The dark style both crash report dialogs share.
    static QString StyleSheet();

private slots:
    void onSendClicked();
    void onSkipClicked();

private:
    bool sendReport = false;
};
