// No text of the program's windows is cut at their default size under the
// program's style sheet: every label and button is at least as large as
// its text needs and lies inside the window, no two texts lie over each
// other and no picture over a text, every tab title is shown whole and
// every row of a page list can be seen without scrolling.
#include "ShellFixture.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>

#include "audio/CMissingAudioDialog.h"
#include "canvas/CRenderArea.h"
#include "renderers/C2DMeshRender.h"
#include "colour/CColorHarmonizerDialog.h"
#include "colour/CPaletteImporterDialog.h"
#include "export/CAnimationExportDialog.h"
#include "help/CLessonsWidget.h"
#include "online/CCrashDetectedDialog.h"
#include "online/CCrashUserInfoDialog.h"
#include "selection/CGroupsWidget.h"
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

// The width a button needs to show its text whole: its size hint, which
// for a push button of a single glyph also counts the style's padding
// around a text that fits anyway.
int textWidthNeeded(const QWidget* widget)
{
    const int hint = widget->sizeHint().width();
    auto* push = qobject_cast<const QPushButton*>(widget);
    if (!push)
        return hint;
    const int icon = push->icon().isNull() ? 0 : push->iconSize().width() + 4;
    return std::min(hint, push->fontMetrics().horizontalAdvance(push->text()) + icon + 8);
}

// Where the text of a label or button is painted, in its parent.
QRect textArea(const QWidget* widget)
{
    auto* label = qobject_cast<const QLabel*>(widget);
    if (!label)
        return widget->geometry();
    const QRect contents = label->contentsRect();
    const QRect text = QStyle::alignedRect(label->layoutDirection(), label->alignment(),
                                           label->sizeHint().boundedTo(contents.size()), contents);
    return text.translated(label->pos());
}

// A visible sibling drawn after the widget (later in its parent's list of
// children) over the widget's text.
const QWidget* coveringSibling(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return nullptr;
    const QRect text = textArea(widget);
    const QObjectList& siblings = parent->children();
    for (int i = siblings.indexOf(const_cast<QWidget*>(widget)) + 1; i < siblings.size(); ++i) {
        auto* sibling = qobject_cast<const QWidget*>(siblings[i]);
        if (sibling && sibling->isVisible() && !sibling->isWindow() && sibling->geometry().intersects(text))
            return sibling;
    }
    return nullptr;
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
            EXPECT_LE(textWidthNeeded(widget), widget->width()) << where << ": " << nameOf(widget).toStdString();
        }
        // Inside its parent and every widget around that, up to the window's
        // edge or a scrolled view, which would cut it otherwise.
        for (const QWidget* around = widget->parentWidget(); around; around = around->parentWidget()) {
            if (qobject_cast<const QAbstractScrollArea*>(around->parentWidget()))
                break;   // the view scrolls to it
            const QRect placed(widget->mapTo(around, QPoint(0, 0)), widget->size());
            EXPECT_TRUE(around->rect().contains(placed))
                << where << ": " << nameOf(widget).toStdString() << " reaches out of "
                << around->metaObject()->className() << " " << around->objectName().toStdString();
            if (around == window)
                break;
        }
        // No widget drawn after it over its text.
        if (const QWidget* covering = coveringSibling(widget))
            ADD_FAILURE() << where << ": " << nameOf(widget).toStdString() << " is covered by "
                          << covering->metaObject()->className() << " " << covering->objectName().toStdString();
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

TEST_F(ClippedText, TheToolPanelsShowTheirSectionTitlesWhole)
{
    window->applyStyleSheet(qApp->styleSheet());
    window->resize(1440, 900);
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    CRenderArea* canvas = window->getRenderArea();
    canvas->setFocus();
    QStackedWidget* stack = window->getGroupsWidget()->getPanelsStack();
    // The pen, brush, eraser, bucket, spatula and shapes panels, then the
    // selection tool's.
    const std::pair<Qt::Key, Qt::KeyboardModifiers> keys[] = {
        {Qt::Key_1, Qt::ControlModifier}, {Qt::Key_2, Qt::ControlModifier}, {Qt::Key_6, Qt::ControlModifier},
        {Qt::Key_8, Qt::ControlModifier}, {Qt::Key_7, Qt::ControlModifier}, {Qt::Key_9, Qt::ControlModifier},
        {Qt::Key_Tab, Qt::NoModifier}};
    for (const auto& key : keys) {
        QTest::keyClick(canvas, key.first, key.second);
        QCoreApplication::processEvents();
        SCOPED_TRACE(qPrintable(canvas->getCurrentMeshRender()->getDescription()));
        expectNothingCut(stack->currentWidget());
    }
}

TEST_F(ClippedText, TheAnimationExportDialogShowsEveryTabWhole)
{
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->getRenderArea()->setFocus();
    int shown = 0;
    prompts.exec = [&](QDialog* dialog) {
        auto* exporter = qobject_cast<CAnimationExportDialog*>(dialog);
        if (!exporter)
            return int(QDialog::Rejected);
        exporter->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(exporter));
        QTabWidget* tabs = exporter->findChild<QTabWidget*>("tabWidget");
        for (int tab = 0; tabs && tab < tabs->count(); ++tab) {
            tabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            SCOPED_TRACE(qPrintable(tabs->tabText(tab)));
            expectNothingCut(exporter);
            ++shown;
        }
        return int(QDialog::Rejected);
    };
    QTest::keyClick(window->getRenderArea(), Qt::Key_F12);
    EXPECT_EQ(shown, 3);
}
