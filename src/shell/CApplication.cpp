/*
 * Remembers the path of the latest desktop file-open event and leaves all other events to
 * QApplication.
 */
#include "shell/CApplication.h"

#include <QFileOpenEvent>

CApplication::CApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

CApplication::~CApplication() = default;

bool CApplication::event(QEvent* e)
{
    if (e->type() == QEvent::FileOpen) {
        fileOpenPath = static_cast<QFileOpenEvent*>(e)->file();
        return false;
    }
    return QApplication::event(e);
}
