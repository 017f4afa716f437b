#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;
class QTextEdit;

// Asks for the name, e-mail address and an optional description that go
// with a crash report. "Send" is enabled once the name is given and the
// address looks like one.
class CCrashUserInfoDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CCrashUserInfoDialog(QWidget* parent = nullptr);

    // The fields' texts, white space trimmed from both ends.
    QString userName() const;
    QString userEmail() const;
    QString description() const;

    // True for one or more characters that are neither "@" nor white space,
    // "@", the same, ".", the same.
    static bool IsEmailAddress(const QString& text);

private slots:
    void onSendClicked();
    void onCancelClicked();
    void validateFields();

private:
    QLineEdit* nameEdit = nullptr;
    QLineEdit* emailEdit = nullptr;
    QTextEdit* descriptionEdit = nullptr;
    QPushButton* sendButton = nullptr;
};
