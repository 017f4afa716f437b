#pragma once

#include <QDialog>
#include <QString>

#include "ui_CWhatsNewDialog.h"

// The highlights of the running version: a short message over an HTML page
// from the lessons folder, and the box that says whether it shows again at
// the next start. Each version has a key; the settings keep one flag per key
// (CVeluminaSettings::whatsNewFlags). The start-up showing happens only while
// the flag of the registered key is true; the Help command shows it anyway.
class CWhatsNewDialog : public QDialog
{
    Q_OBJECT

public:
    CWhatsNewDialog(QString key, QString lessonName, QString message, QWidget* parent);
    ~CWhatsNewDialog() override;

    // Stores the entry of the running version; shows nothing.
    static void RegisterWhatsNew(QString key, QString lessonName, QString message);
    // Shows the registered entry modally when one is registered and either
    // force is set or its flag is true.
    static void Show(QWidget* parent, bool force);
    // Shows the given entry when its flag is true and returns true; otherwise
    // only registers it and returns false.
    static bool ShowWhatsNew(QString key, QString lessonName, QString message, QWidget* parent);

    static QString RegisteredKey() { return whatsNewKey; }
    static QString RegisteredLesson() { return lessonName; }
    static QString RegisteredMessage() { return message; }

    const Ui_CWhatsNewDialog& form() const { return ui; }

    void updateCountLabel();

protected:
    // A close through the window's close control stores the box into the
    // flag and writes the settings file; Escape rejects without a close
    // event and so stores nothing.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void on_nextSlidButton_clicked();
    void on_priorSlidButton_clicked();

private:
    // The flag of key in the settings; a key the table lacks is added as
    // false (and so written at the next save).
    static bool FlagOf(const QString& key);

    static QString whatsNewKey;
    static QString lessonName;
    static QString message;

    Ui_CWhatsNewDialog ui;
};
