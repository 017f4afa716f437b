#pragma once

#include <QApplication>
#include <QString>

// The application object. It keeps the path of the last desktop file-open
// event, so that a document opened from the desktop during start-up is
// opened once the main window is ready.
class CApplication : public QApplication
{
    Q_OBJECT

public:
    CApplication(int& argc, char** argv);
    ~CApplication() override;

    QString fileOpenPath;

protected:
    bool event(QEvent* e) override;
};
