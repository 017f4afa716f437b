#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

class CLastProjectLabel;
class QLabel;
class QPushButton;

// The start screen: shown while the main window builds itself, then the
// place to begin work (new, open, recent documents, exit). It opens the
// document named at start-up and deletes itself once closed.
class CSplashForm : public QDialog
{
    Q_OBJECT

public:
    explicit CSplashForm(QWidget* parent = nullptr);
    ~CSplashForm() override;

    static CSplashForm* instance;

    void showSplash();
    // The status text shows while loading; the buttons once loading ended.
    void setLoadingStatus(QString text, bool loading);
    // Opens the command-line document and the path of a desktop file-open
    // event (in that order) by queued calls, closing the start screen.
    void loading(QString fileOpenPath);

    const QVector<CLastProjectLabel*>& getLastProjectsLabels() const { return lastProjectsLabels; }

public slots:
    void setLastOpenedProjects(QStringList lastPaths);
    void onNewProjectButtonClicked(bool b);
    void onOpenProjectButtonClicked(bool b);
    void onCloseProjectButtonClicked(bool b);
    void onLastProjectsLabelsClick(QString text);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QLabel* statusLabel = nullptr;
    QLabel* recentHeading = nullptr;
    QPushButton* newProjectButton = nullptr;
    QPushButton* openProjectButton = nullptr;
    QPushButton* exitButton = nullptr;
    QVector<CLastProjectLabel*> lastProjectsLabels;
};
