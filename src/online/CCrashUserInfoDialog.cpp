/*
 * Builds the form that collects name, e-mail address and description for a crash report and
 * decides when it may be sent. Each edit of the name or the address runs validateFields, which
 * switches the send button on or off. The dialog only accepts or rejects; the caller reads the
 * trimmed texts through the getters afterwards, while the dialog object still exists.
 */
#include "online/CCrashUserInfoDialog.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextEdit>
#include <QVBoxLayout>

#include "online/CCrashDetectedDialog.h"

// Creates the three fields and the send button as members, because the getters and validateFields
// use them later; the other widgets are needed only here.
CCrashUserInfoDialog::CCrashUserInfoDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8("Velumina \u2013 Information for Support"));
    setFixedWidth(500);
    // Shared with the first crash dialog; the object names set below select the rules that apply.
    setStyleSheet(CCrashDetectedDialog::StyleSheet());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(28, 28, 28, 24);

    auto* title = new QLabel(tr("Fill in your details for support."), this);
    title->setObjectName("title");
    layout->addWidget(title);
    auto* subtitle = new QLabel(tr("Your data will be used exclusively for contact regarding this issue. A "
                                   "diagnostic file (dump) will also be sent to the developer."),
                                this);
    subtitle->setObjectName("subtitle");
    subtitle->setWordWrap(true);
    layout->addWidget(subtitle);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color: #50545b;");
    layout->addWidget(line);

    auto* form = new QFormLayout;
    // Applies to the labels that addRow makes from plain text, centring them beside the 36 pixel
    // high fields.
    form->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    form->setSpacing(10);
    form->setContentsMargins(0, 0, 0, 0);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName("nameEdit");
    nameEdit->setPlaceholderText(tr("Your full name"));
    nameEdit->setFixedHeight(36);
    emailEdit = new QLineEdit(this);
    emailEdit->setObjectName("emailEdit");
    emailEdit->setPlaceholderText(tr("you@example.com"));
    emailEdit->setFixedHeight(36);
    descriptionEdit = new QTextEdit(this);
    descriptionEdit->setObjectName("descriptionEdit");
    // Pasted text loses its formatting, in keeping with the plain text that description returns.
    descriptionEdit->setAcceptRichText(false);
    descriptionEdit->setPlaceholderText(QString::fromUtf8(
        "Describe what you were doing when the error occurred (optional, but very helpful)\u2026"));
    descriptionEdit->setFixedHeight(110);
    form->addRow(tr("Name:"), nameEdit);
    form->addRow(tr("Email:"), emailEdit);
    // The label is made by hand so that it can sit at the top of its 110 pixel high field rather
    // than at its middle.
    auto* descriptionLabel = new QLabel(tr("Description:"), this);
    descriptionLabel->setAlignment(Qt::AlignRight | Qt::AlignTop);
    form->addRow(descriptionLabel, descriptionEdit);
    layout->addLayout(form);

    auto* notice = new QLabel(tr("A crash dump file will be included with the submission."), this);
    notice->setStyleSheet("background-color: #2b2d30; border-left: 3px solid #2f9e8f;padding: 8px 12px; "
                          "border-radius: 4px; color: #9fe3d9;");
    layout->addWidget(notice);

    layout->addSpacing(6);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    auto* cancel = new QPushButton(tr("Cancel"), this);
    cancel->setObjectName("secondary");
    cancel->setCursor(Qt::PointingHandCursor);
    // Keeps focus on Cancel from making it the default button, so Enter stays with Send.
    cancel->setAutoDefault(false);
    sendButton = new QPushButton(tr("Send"), this);
    sendButton->setObjectName("primary");
    sendButton->setCursor(Qt::PointingHandCursor);
    sendButton->setDefault(true);
    // validateFields runs only on a change, so the button has to start out disabled to match the
    // empty fields.
    sendButton->setEnabled(false);
    buttons->addWidget(cancel);
    buttons->addWidget(sendButton);
    layout->addLayout(buttons);

    connect(sendButton, &QPushButton::clicked, this, &CCrashUserInfoDialog::onSendClicked);
    connect(cancel, &QPushButton::clicked, this, &CCrashUserInfoDialog::onCancelClicked);
    // Only the two required fields are watched. The description is optional and has no say in
    // whether Send is enabled.
    connect(nameEdit, &QLineEdit::textChanged, this, &CCrashUserInfoDialog::validateFields);
    connect(emailEdit, &QLineEdit::textChanged, this, &CCrashUserInfoDialog::validateFields);
}

bool CCrashUserInfoDialog::IsEmailAddress(const QString& text)
{
    static const QRegularExpression emailRe(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return emailRe.match(text).hasMatch();
}

// validateFields tests this same trimmed text, so what is checked is what gets sent.
QString CCrashUserInfoDialog::userName() const
{
    return nameEdit->text().trimmed();
}

QString CCrashUserInfoDialog::userEmail() const
{
    return emailEdit->text().trimmed();
}

// Trimming touches only the ends; line breaks inside the description are kept.
QString CCrashUserInfoDialog::description() const
{
    return descriptionEdit->toPlainText().trimmed();
}

// Needs no check of its own, since the button can be clicked only while validateFields has it
// enabled.
void CCrashUserInfoDialog::onSendClicked()
{
    accept();
}

// Ends with the same result as Escape, which the caller takes as a refusal to send.
void CCrashUserInfoDialog::onCancelClicked()
{
    reject();
}

void CCrashUserInfoDialog::validateFields()
{
    sendButton->setEnabled(!userName().isEmpty() && IsEmailAddress(userEmail()));
}
