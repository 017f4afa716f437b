/*
 * Builds the first of the two crash dialogs and the style sheet they share. The constructor lays
 * out a header with icon and title, a divider, the message, a highlighted notice and the two
 * buttons, then wires each button to its slot. The slots record the answer in a flag before they
 * end the dialog, and the caller reads that flag through shouldSend once the dialog is over.
 */
#include "online/CCrashDetectedDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// The program's own colours (its style sheet's dark panels, light text and
// teal accent), with an amber title for the bad news. Labels are
// transparent so that no grey block shows behind a text or the icon.
QString CCrashDetectedDialog::StyleSheet()
{
    // Rules with "#" match object names, so a label or button gets its look only if its
    // constructor sets "title", "subtitle", "primary" or "secondary" as the object name. Renaming
    // one here means renaming it in both dialogs.
    return QStringLiteral(
        "QDialog { background: #383838; color: #dddddd; font-size: 13px; }"
        "QLabel { color: #dddddd; background: transparent; }"
        "QLabel#title { font-size: 16px; font-weight: bold; color: #f0b35e; }"
        "QLabel#subtitle { color: #b8bcc2; font-size: 12px; }"
        "QLineEdit, QTextEdit { background: #1f2124; border: 1px solid #50545b; border-radius: 3px; "
        "color: #dddddd; padding: 6px 10px; selection-background-color: #2f9e8f; }"
        "QLineEdit:focus, QTextEdit:focus { border-color: #2f9e8f; }"
        "QPushButton { border-radius: 3px; padding: 8px 22px; font-size: 13px; font-weight: 600; }"
        "QPushButton#primary { background: #2f9e8f; color: #ffffff; border: none; }"
        "QPushButton#primary:hover { background: #38b5a4; }"
        "QPushButton#primary:pressed { background: #267f73; }"
        "QPushButton#primary:disabled { background: #4a4d52; color: #8a8f98; }"
        "QPushButton#secondary { background: #3a3d43; color: #dddddd; border: 1px solid #50545b; }"
        "QPushButton#secondary:hover { border-color: #2f9e8f; background: #464a51; }"
        "QPushButton#secondary:pressed { background: #2f3236; }");
}

// The window flags are spelled out so that the title bar carries a title and a close button. The
// widgets have this dialog as parent and are deleted with it.
CCrashDetectedDialog::CCrashDetectedDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8("Velumina \u2013 Unexpected Shutdown"));
    // The width is fixed, so the wrapped labels below grow downwards with longer text or
    // translations; the height only has a lower bound.
    setFixedWidth(500);
    setMinimumHeight(450);
    setStyleSheet(StyleSheet());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(28, 28, 28, 24);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setFixedSize(40, 40);
    icon->setObjectName("icon");
    icon->setAlignment(Qt::AlignCenter);
    // The picture keeps its proportions inside the 40 by 40 label: one of 80 by 40 would become 40
    // by 20, centred by the label's alignment.
    icon->setPixmap(QPixmap(QStringLiteral(":/images/alertIcon.png")).scaled(40, 40, Qt::KeepAspectRatio,
                                                                              Qt::SmoothTransformation));
    auto* title = new QLabel(tr("The Velumina was not closed properly"), this);
    title->setObjectName("title");
    title->setWordWrap(true);
    header->addWidget(icon);
    // The stretch of 1 gives the title the width left beside the icon, which it needs to wrap
    // well.
    header->addWidget(title, 1);
    layout->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color: #50545b;");
    layout->addWidget(line);

    auto* message = new QLabel(tr("We detected that Velumina was closed unexpectedly in the previous session.\n\n"
                                  "Sending the error report helps us identify and fix the issue quickly, improving "
                                  "the experience for you and all users.\n\n"
                                  "No personal information is collected without your consent."),
                               this);
    message->setWordWrap(true);
    message->setStyleSheet("color: #c8ccd2; line-height: 1.5;");
    layout->addWidget(message);

    auto* notice = new QLabel(tr("Sending the report is very important to us."), this);
    notice->setWordWrap(true);
    // A style sheet set on the label itself wins over the dialog's, which would otherwise leave
    // the background transparent.
    notice->setStyleSheet("background-color: #2b2d30; border-left: 3px solid #f0b35e;padding: 8px 12px; "
                          "border-radius: 4px; color: #f2d7b0;");
    layout->addWidget(notice);

    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    auto* skip = new QPushButton(QString::fromUtf8("Don\u2019t send now"), this);
    skip->setObjectName("secondary");
    skip->setCursor(Qt::PointingHandCursor);
    // Push buttons in a dialog are auto-default, so focus on this one would take the Enter key
    // away from the send button.
    skip->setAutoDefault(false);
    auto* send = new QPushButton(tr("Send report"), this);
    send->setObjectName("primary");
    send->setCursor(Qt::PointingHandCursor);
    send->setDefault(true);
    buttons->addWidget(skip);
    buttons->addWidget(send);
    layout->addLayout(buttons);

    connect(send, &QPushButton::clicked, this, &CCrashDetectedDialog::onSendClicked);
    connect(skip, &QPushButton::clicked, this, &CCrashDetectedDialog::onSkipClicked);
}

// Sets the flag before accept ends the dialog, because the caller decides by shouldSend and not by
// the dialog's result code.
void CCrashDetectedDialog::onSendClicked()
{
    sendReport = true;
    accept();
}

// Gives the same answer as Escape or the close button, which do not pass through here: the flag
// starts as false and stays so.
void CCrashDetectedDialog::onSkipClicked()
{
    sendReport = false;
    reject();
}
