#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

#include "document/CResolution.h"

class CLastProjectLabel;
class QLabel;
class QPushButton;

// The start screen: shown while the main window builds itself, then the
// place to begin work (new, open, recent documents, exit, the tutorial and
// lesson links and the examples). It opens the document named at start-up,
// and when it closes it starts the version check and shows this version's
// what's-new page; it deletes itself once closed.
class CSplashForm : public QDialog
{
    Q_OBJECT

public:
    explicit CSplashForm(QWidget* parent = nullptr);
    ~CSplashForm() override;

    static CSplashForm* instance;

    void showSplash();
    // The status text shows while loading; the buttons and links once
    // loading ended.
    void setLoadingStatus(QString text, bool loading);
    // Opens the command-line document and the path of a desktop file-open
    // event (in that order) by queued calls, closing the start screen.
    void loading(QString fileOpenPath);

    // The examples folder: "Velumina" in the Documents folder when it
    // exists, otherwise "examples" beside the executable; empty when
    // neither exists.
    static QString ExamplesFolder();

    const QVector<CLastProjectLabel*>& getLastProjectsLabels() const { return lastProjectsLabels; }
    bool getShouldCheckVersionOnClose() const { return shouldCheckVersionOnClose; }
    bool getShouldShowWhatsNewOnClose() const { return shouldShowWhatsNewOnClose; }

signals:
    // Sent as the start screen closes, for the version check and the
    // what's-new page of this version.
    void versionCheckRequested();
    void whatsNewRequested();

public slots:
    void setLastOpenedProjects(QStringList lastPaths);
    void onNewProjectButtonClicked(bool b);
    void onOpenProjectButtonClicked(bool b);
    void onCloseProjectButtonClicked(bool b);
    void onLastProjectsLabelsClick(QString text);
    void onTutorialsLabelClick(QString text);
    void onAnimationTutorialsLabelClick(QString text);
    void onLessonsLabelClick(QString text);
    void onExamplesLabelClick(QString text);
    void onResolutionChanged(CResolution resolution);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // What closing starts: the online subsystem's version checker and the
    // help subsystem's what's-new dialog plug in here.
    void startVersionCheck();
    // When the start gathered a crash dump: asks the user and uploads it.
    void offerCrashReport();
    void showWhatsNew();

    bool shouldCheckVersionOnClose = true;
    bool shouldShowWhatsNewOnClose = true;
    bool closed = false;
    QLabel* statusLabel = nullptr;
    QLabel* recentHeading = nullptr;
    QPushButton* newProjectButton = nullptr;
    QPushButton* openProjectButton = nullptr;
    QPushButton* exitButton = nullptr;
    QVector<CLastProjectLabel*> lastProjectsLabels;
    // Watch:, the two tutorial links, Open:, Examples, Learning:, Lessons.
    QVector<QWidget*> links;
};
