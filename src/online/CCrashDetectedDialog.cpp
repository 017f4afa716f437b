#include "online/CCrashDetectedDialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QString CCrashDetectedDialog::StyleSheet()
{
    return QStringLiteral(
        "QDialog { background: #1e1e2e; color: #cdd6f4; font-family: \"Segoe UI\", \"Ubuntu\", sans-serif; "
        "font-size: 13px; }"
        "QLabel { color: #cdd6f4; }"
        "QLabel#title { font-size: 16px; font-weight: bold; color: #f38ba8; }"
        "QLabel#subtitle { color: #a6adc8; font-size: 12px; }"
        "QLineEdit, QTextEdit { background: #313244; border: 1px solid #45475a; border-radius: 6px; "
        "color: #cdd6f4; padding: 6px 10px; selection-background-color: #89b4fa; }"
        "QLineEdit:focus, QTextEdit:focus { border-color: #89b4fa; }"
        "QPushButton { border-radius: 6px; padding: 8px 22px; font-size: 13px; font-weight: 600; }"
        "QPushButton#primary { background: #89b4fa; color: #1e1e2e; border: none; }"
        "QPushButton#primary:hover { background: #b4d0ff; }"
        "QPushButton#primary:pressed { background: #74a5e8; }"
        "QPushButton#primary:disabled { background: #45475a; color: #6c7086; }"
        "QPushButton#secondary { background: transparent; color: #a6adc8; border: 1px solid #45475a; }"
        "QPushButton#secondary:hover { border-color: #89b4fa; color: #cdd6f4; }"
        "QPushButton#secondary:pressed { background: #313244; }");
}

CCrashDetectedDialog::CCrashDetectedDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setWindowTitle(QString::fromUtf8("Velumina \u2013 Unexpected Shutdown"));
    setFixedWidth(500);
    setMinimumHeight(450);
    setStyleSheet(StyleSheet());

    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->setContentsMargins(28, 28, 28, 24);

    auto* header = new QHBoxLayout;
    auto* icon = new QLabel(this);
    icon->setFixedSize(40, 40);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet("font-size: 28px;");
    auto* title = new QLabel(tr("The Velumina was not closed properly"), this);
    title->setObjectName("title");
    title->setWordWrap(true);
    header->addWidget(icon);
    header->addWidget(title, 1);
    layout->addLayout(header);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet("color: #45475a;");
    layout->addWidget(line);

    auto* message = new QLabel(tr("We detected that Velumina was closed unexpectedly in the previous session.\n\n"
                                  "Sending the error report helps us identify and fix the issue quickly, improving "
                                  "the experience for you and all users.\n\n"
                                  "No personal information is collected without your consent."),
                               this);
    message->setWordWrap(true);
    message->setStyleSheet("color: #bac2de; line-height: 1.5;");
    layout->addWidget(message);

    auto* notice = new QLabel(tr("Sending the report is very important to us."), this);
    notice->setWordWrap(true);
    notice->setStyleSheet("background-color: #2a2a3e; border-left: 3px solid #f38ba8;padding: 8px 12px; "
                          "border-radius: 4px; color: #f2cdcd;");
    layout->addWidget(notice);

    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch();
    auto* skip = new QPushButton(QString::fromUtf8("Don\u2019t send now"), this);
    skip->setObjectName("secondary");
    skip->setCursor(Qt::PointingHandCursor);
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

void CCrashDetectedDialog::onSendClicked()
{
    sendReport = true;
    accept();
}

void CCrashDetectedDialog::onSkipClicked()
{
    sendReport = false;
    reject();
}
