// No text of the program's windows is cut at their default size under the
// program's style sheet: every label and button is at least as large as
// its text needs, no two texts lie over each other, every tab title is
// shown whole and every row of a page list can be seen without scrolling.
#include "ShellFixture.h"

#include <QAbstractButton>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QTabBar>
#include <QTest>
#include <functional>
#include <memory>

#include "audio/CMissingAudioDialog.h"
#include "colour/CColorHarmonizerDialog.h"
#include "colour/CPaletteImporterDialog.h"
#include "help/CLessonsWidget.h"
#include "online/CCrashDetectedDialog.h"
#include "online/CCrashUserInfoDialog.h"
#include "shell/CAboutBox.h"
#include "shell/CGridSettingsDialog.h"
#include "shell/CNewProjectDialog.h"
#include "shell/CPreferencesDialog.h"
#include "shell/CResizeDialog.h"

namespace {

QString nameOf(const QWidget* widget)
{
    QString text;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        text = label->text();
    else if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text();
    return QString("%1 \"%2\"").arg(widget->objectName(), text.left(60));
}

bool showsText(const QWidget* widget)
{
    if (!widget->isVisible())
        return false;
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return !label->text().trimmed().isEmpty() && label->pixmap(Qt::ReturnByValue).isNull();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return !button->text().trimmed().isEmpty();
    return false;
}

void expectNothingCut(QWidget* window)
{
    const std::string where = window->metaObject()->className();
    QList<QWidget*> texts;
    for (QWidget* widget : window->findChildren<QWidget*>())
        if (showsText(widget))
            texts << widget;

    for (QWidget* widget : texts) {
        const QSize hint = widget->sizeHint();
        auto* label = qobject_cast<QLabel*>(widget);
        if (label && label->wordWrap()) {
            EXPECT_LE(label->heightForWidth(label->width()), label->height())
                << where << ": " << nameOf(widget).toStdString() << " is cut at the bottom";
        } else if (label) {
            EXPECT_LE(hint.width(), widget->width()) << where << ": " << nameOf(widget).toStdString();
            EXPECT_LE(hint.height(), widget->height()) << where << ": " << nameOf(widget).toStdString();
        } else {
            EXPECT_LE(hint.width(), widget->width()) << where << ": " << nameOf(widget).toStdString();
        }
        // Inside its parent, which would cut it otherwise.
        const QWidget* parent = widget->parentWidget();
        if (parent && parent != window) {
            EXPECT_TRUE(parent->rect().contains(widget->geometry()))
                << where << ": " << nameOf(widget).toStdString() << " reaches out of its parent";
        }
    }

    // Texts side by side never lie over each other (the later one would
    // paint over the earlier).
    for (int i = 0; i < texts.size(); ++i)
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i]->parentWidget() == texts[j]->parentWidget()) {
                EXPECT_FALSE(texts[i]->geometry().intersects(texts[j]->geometry()))
                    << where << ": " << nameOf(texts[i]).toStdString() << " and "
                    << nameOf(texts[j]).toStdString() << " overlap";
            }

    for (QTabBar* bar : window->findChildren<QTabBar*>()) {
        if (!bar->isVisible())
            continue;
        EXPECT_LE(bar->sizeHint().width(), bar->width()) << where << ": the tab titles are narrowed";
        for (int tab = 0; tab < bar->count(); ++tab)
            EXPECT_TRUE(bar->rect().contains(bar->tabRect(tab)))
                << where << ": tab \"" << bar->tabText(tab).toStdString() << "\" is cut";
    }

    for (QListWidget* list : window->findChildren<QListWidget*>()) {
        if (!list->isVisible() || list->count() > 10)
            continue;   // long lists scroll by design
        for (int row = 0; row < list->count(); ++row)
            EXPECT_TRUE(list->viewport()->rect().contains(list->visualItemRect(list->item(row))))
                << where << ": row \"" << list->item(row)->text().toStdString() << "\" is out of sight";
    }
}

class ClippedText : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        saved = qApp->styleSheet();
        QFile sheet(":images/stylesheet.css");
        ASSERT_TRUE(sheet.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(sheet.readAll()));
    }
    void TearDown() override
    {
        qApp->setStyleSheet(saved);
        MainWindowTest::TearDown();
    }

    // Shown at its default size, laid out, then checked.
    void check(QWidget* shown)
    {
        shown->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(shown));
        QCoreApplication::processEvents();
        expectNothingCut(shown);
        shown->hide();
    }

    QString saved;
};

} // namespace

TEST_F(ClippedText, DialogsShowEveryTextWhole)
{
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    const std::vector<std::function<QWidget*()>> dialogs = {
        [&] { return new CAboutBox(nullptr); },
        [&] { return new CColorHarmonizerDialog(nullptr); },
        [&] { return new CPreferencesDialog(nullptr); },
        [&] { return new CPaletteImporterDialog(image, 60, nullptr); },
        [&] { return new CCrashDetectedDialog(nullptr); },
        [&] { return new CCrashUserInfoDialog(nullptr); },
        [&] { return new CNewProjectDialog(nullptr, false); },
        [&] { return new CResizeDialog(800, 600, nullptr); },
        [&] { return new CGridSettingsDialog(Qt::blue, 50, 50, true, 1.0, 1.0f, nullptr); },
        [&] { return new CMissingAudioDialog("/music/lost.wav", "/music/found.wav", nullptr); },
    };
    for (const auto& make : dialogs) {
        std::unique_ptr<QWidget> dialog(make());
        check(dialog.get());
    }
}

TEST_F(ClippedText, TheLessonsWindowShowsItsButtonsWhole)
{
    CLessonsWidget* lessons = window->getLessonsWidget();
    ASSERT_TRUE(lessons);
    check(lessons);
}
