/*
 * Builds the lessons window in code and keeps the list, the three stacked pages and the title in
 * step. A row change leads to loadLessonFromCurrentItem(), which finds the catalogue entry by name
 * and opens it on the page for its kind. Frames and HTML go straight to their widgets; an album
 * goes through a loader, and the window stays disabled until onAlbumLoaded() receives the result.
 * The current album is deleted by hand, through dropAlbum(), which first detaches it from the
 * viewer. Stepping and the title both branch on the page index.
 */
#include "help/CLessonsWidget.h"

#include "help/CContinueLessonWidget.h"
#include "help/CHtmlLesson.h"
#include "help/CLesson.h"
#include "help/CSliderAlbum.h"
#include "help/CSliderAlbumLoaderThread.h"
#include "help/CSliderViewerWidget.h"
#include "shell/CWaitingWidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QUrl>
#include <QVBoxLayout>

namespace
{
QFrame* raisedFrame(QWidget* parent, const char* name)
{
    QFrame* frame = new QFrame(parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    return frame;
}

// The page starts without a parent: adding it to the stacked widget hands it over, as the layout
// does with its content. Zero margins let the content fill the page.
QWidget* pageHolding(QWidget* content, const char* name)
{
    QWidget* page = new QWidget;
    page->setObjectName(QLatin1String(name));
    QVBoxLayout* layout = new QVBoxLayout(page);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    if (content)
        layout->addWidget(content);
    return page;
}
} // namespace

CLessonsWidget::CLessonsWidget(QWidget* parent)
    : QWidget(parent)
{
    qDebug("Lesson's Folder is [%s]", qPrintable(QCoreApplication::applicationDirPath()));
    build(LessonsFolder() + QLatin1String("/Lessons.json"));
}

CLessonsWidget::CLessonsWidget(QWidget* parent, const QString& catalogueFile)
    : QWidget(parent)
{
    build(catalogueFile);
}

CLessonsWidget::~CLessonsWidget()
{
    // The viewer is a child widget and still alive here, since Qt deletes children after this
    // body, so dropAlbum() can still clear it.
    dropAlbum();
}

QString CLessonsWidget::LessonsFolder()
{
    return QCoreApplication::applicationDirPath() + QLatin1String("/Lessons/en");
}

// Widgets and connections come first and the catalogue last, because selecting the first row at
// the end already runs the slot that uses the pages, the title and the search line.
void CLessonsWidget::build(const QString& catalogueFile)
{
    setObjectName(QStringLiteral("CLessonsWidget"));
    setWindowTitle(tr("Help Lessons"));
    resize(1399, 691);
    QVBoxLayout* layout = new QVBoxLayout(this);

    QFrame* top = raisedFrame(this, "frame");
    top->setMaximumHeight(45);
    QHBoxLayout* topLayout = new QHBoxLayout(top);
    QLabel* searchIcon = new QLabel(top);
    searchIcon->setObjectName(QStringLiteral("label_2"));
    searchIcon->setPixmap(QPixmap(QStringLiteral(":/images/searchIco.png")));
    topLayout->addWidget(searchIcon);
    lessonLineEdit = new QLineEdit(top);
    lessonLineEdit->setObjectName(QStringLiteral("lessonLineEdit"));
    lessonLineEdit->setMinimumHeight(30);
    topLayout->addWidget(lessonLineEdit);
    layout->addWidget(top);

    QFrame* body = raisedFrame(this, "frame_2");
    QHBoxLayout* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setSpacing(6);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    QSplitter* splitter = new QSplitter(Qt::Horizontal, body);
    splitter->setObjectName(QStringLiteral("splitter"));
    splitter->setHandleWidth(8);
    splitter->setLineWidth(2);
    splitter->setMinimumWidth(5);
    bodyLayout->addWidget(splitter);
    layout->addWidget(body);

    lessonList = new QListWidget(splitter);
    lessonList->setObjectName(QStringLiteral("lessonsList"));
    QFrame* lessonFrame = raisedFrame(splitter, "lessonFrame");
    QVBoxLayout* lessonLayout = new QVBoxLayout(lessonFrame);

    QFrame* topFrame = new QFrame(lessonFrame);
    topFrame->setObjectName(QStringLiteral("topFrame"));
    topFrame->setMaximumHeight(55);
    QGridLayout* row = new QGridLayout(topFrame);
    priorButton = new QPushButton(QIcon(QStringLiteral(":/images/priorIco.png")), tr("Prior Page"), topFrame);
    priorButton->setObjectName(QStringLiteral("priorButton"));
    priorButton->setShortcut(QKeySequence(QStringLiteral("Left")));
    nextButton = new QPushButton(QIcon(QStringLiteral(":/images/nextIco.png")), tr("Next Page"), topFrame);
    nextButton->setObjectName(QStringLiteral("nextButton"));
    nextButton->setShortcut(QKeySequence(QStringLiteral("Right")));
    nextButton->setFocusPolicy(Qt::StrongFocus);
    // As wide as their icon and text need (a narrower cap cut the text).
    for (QPushButton* button : {priorButton, nextButton})
        button->setMinimumHeight(30);
    titleLabel = new QLabel(topFrame);
    titleLabel->setObjectName(QStringLiteral("label"));
    titleLabel->setTextFormat(Qt::RichText);
    titleLabel->setMinimumWidth(500);
    row->addWidget(priorButton, 0, 0);
    row->addWidget(nextButton, 0, 1);
    tryButton = new QPushButton(tr("Let me try!"), topFrame);
    tryButton->setObjectName(QStringLiteral("tryButton"));
    tryButton->setToolTip(tr("Lets you try this lesson step and then gets back here to next step"));
    tryButton->setMinimumHeight(30);
    tryButton->setMaximumWidth(150);
    tryButton->setStyleSheet(ActionButtonStyle());
    row->addWidget(titleLabel, 0, 2);
    row->addWidget(tryButton, 0, 3);
    lessonLayout->addWidget(topFrame);

    stackedWidget = new QStackedWidget(lessonFrame);
    stackedWidget->setObjectName(QStringLiteral("stackedWidget"));
    lesson = new CLesson;
    lesson->setObjectName(QStringLiteral("lesson"));
    htmlLesson = new CHtmlLesson;
    htmlLesson->setObjectName(QStringLiteral("htmlLesson"));
    htmlLesson->setOpenExternalLinks(true);
    // The pages must be added in the order of the Page enum: frames at 0, album at 1, HTML at 2.
    // Those values are passed to setCurrentIndex() and compared with currentIndex().
    stackedWidget->addWidget(pageHolding(lesson, "page1"));
    slider = new CSliderViewerWidget;
    slider->setObjectName(QStringLiteral("slider"));
    // A child of the viewer, so the dots lie over the slides and their geometry is in viewer
    // coordinates. The first position is provisional: resizeWaitingWidget() centres them later.
    waiting = new CWaitingWidget(slider);
    waiting->setObjectName(QStringLiteral("waiting"));
    waiting->setGeometry(500, 160, 120, 31);
    waiting->stop();
    waiting->hide();
    stackedWidget->addWidget(pageHolding(slider, "page2"));
    stackedWidget->addWidget(pageHolding(htmlLesson, "page3"));
    lessonLayout->addWidget(stackedWidget, 1);
    // Index 1 is the lesson frame: it takes the extra width when the window grows.
    splitter->setStretchFactor(1, 1);

    // textEdited fires for typing but not for setText(), so filling the field from code does not
    // filter the list.
    connect(lessonLineEdit, &QLineEdit::textEdited, this, &CLessonsWidget::on_lessonLineEdit_textEdited);
    connect(lessonList, &QListWidget::currentRowChanged, this, &CLessonsWidget::on_lessonsList_currentRowChanged);
    connect(nextButton, &QPushButton::clicked, this, &CLessonsWidget::on_nextButton_clicked);
    connect(priorButton, &QPushButton::clicked, this, &CLessonsWidget::on_priorButton_clicked);
    connect(tryButton, &QPushButton::clicked, this, &CLessonsWidget::on_tryButton_clicked);
    // Escape puts the lessons away, as it does on the "Continue Lesson"
    // float; the window is only hidden and keeps its lesson.
    auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(escape, &QShortcut::activated, this, &QWidget::close);

    // The result is not checked: after a failed load the catalogue is empty, no row gets selected
    // and no lesson opens.
    catalogue.load(catalogueFile);
    for (int i = 0; i < catalogue.count(); ++i)
        lessonList->addItem(catalogue.at(i).getName());
    // This emits currentRowChanged and so opens the first lesson.
    if (lessonList->count() > 0)
        lessonList->setCurrentRow(0);
    // Needed for an empty list, where no row change has set the title.
    updateTitle();
    lessonLineEdit->setFocus(Qt::OtherFocusReason);
}

void CLessonsWidget::loadLesson(int row)
{
    if (row < 0 || row >= lessonList->count())
        return;
    // Opening happens through currentRowChanged, so choosing the row that is already current does
    // not load its lesson again.
    lessonList->setCurrentRow(row);
}

int CLessonsWidget::getCurrentLesson() const
{
    // This is -1 while no row is current, and it counts rows of the list as filtered, not
    // catalogue entries.
    return lessonList->currentRow();
}

bool CLessonsWidget::hasLessons() const
{
    return lessonList->count() > 0;
}

int CLessonsWidget::getPage() const
{
    return stackedWidget->currentIndex();
}

QString CLessonsWidget::getTitleText() const
{
    // The label holds the HTML wrapper from updateTitle(), so this returns the title with its
    // markup, not the bare text.
    return titleLabel->text();
}

QString CLessonsWidget::ActionButtonStyle()
{
    return QStringLiteral("QPushButton { background: #4891b4; color: #fff; border-radius: 4px; padding: 0px; }"
                          "QPushButton::flat { background: transparent; border: none; color: #000; }"
                          "QPushButton::disabled { background: #606060; color: #959595; border-color: #051a39; }"
                          "QPushButton::hover { background: #54aad3; border: 1px solid #46a2da; }"
                          "QPushButton::pressed { background: #2385b4; border: 1px solid #46a2da; }"
                          "QPushButton::checked { background: #bd5355; border: 1px solid #bd5355; }");
}

// Compares word by word, ignoring case and question marks, and one hit is enough. The query "draw
// circ" finds "Circle basics?", since "circle" starts with "circ", although no word starts with
// "draw".
bool CLessonsWidget::Matches(const QString& name, const QString& query)
{
    QString text = query;
    text.remove(QLatin1Char('?'));
    // A blank query, or one of question marks alone, matches the whole catalogue.
    if (text.trimmed().isEmpty())
        return true;
    // Split at every single space, keeping empty words: an empty query
    // word is a prefix of every name word.
    const QStringList queryWords = text.toLower().split(QLatin1Char(' '));
    QString lowered = name.toLower();
    lowered.remove(QLatin1Char('?'));
    const QStringList nameWords = lowered.split(QLatin1Char(' '));
    for (const QString& word : nameWords) {
        if (queryWords.contains(word, Qt::CaseInsensitive))
            return true;
        for (const QString& queryWord : queryWords) {
            if (word.startsWith(queryWord))
                return true;
        }
    }
    return false;
}

void CLessonsWidget::on_lessonLineEdit_textEdited(const QString& text)
{
    // The list is rebuilt from the catalogue on each edit, so shortening the query brings lessons
    // back. Rows then differ from catalogue indices: if the third lesson is the only match, it
    // sits at row 0.
    lessonList->clear();
    for (int i = 0; i < catalogue.count(); ++i) {
        if (Matches(catalogue.at(i).getName(), text))
            lessonList->addItem(catalogue.at(i).getName());
    }
}

void CLessonsWidget::on_lessonsList_currentRowChanged(int)
{
    // The row number is ignored because it may refer to a filtered list; the current item's text
    // identifies the lesson.
    loadLessonFromCurrentItem();
}

void CLessonsWidget::loadLessonFromCurrentItem()
{
    const QListWidgetItem* item = lessonList->currentItem();
    const CLessonDescription* entry = nullptr;
    // Stops at the first entry with the row's name. Without a current item nothing is found, and
    // the open lesson and its title stay as they are.
    for (int i = 0; item && i < catalogue.count() && !entry; ++i) {
        if (catalogue.at(i).getName() == item->text())
            entry = &catalogue.at(i);
    }
    if (entry) {
        const int kind = entry->getRenderKindId();
        // Takes in -1 as well, the kind of an entry whose kindId is missing or not a whole number,
        // and opens it as a frames folder.
        if (kind <= CLessonManager::SvgFrames) {
            lesson->loadFromFolder(entry->getPath());
            stackedWidget->setCurrentIndex(FramesPage);
            dropAlbum();
        } else if (kind == CLessonManager::SlideAlbum) {
            setCursor(Qt::WaitCursor);
            // Lets pending events such as repaints run while clicks and key presses wait, so the
            // user cannot pick another lesson halfway through this branch.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // From here until the loader delivers, currentAlbum is null, so next(), prior() and
            // the title pass over it.
            dropAlbum();
            // onAlbumLoaded() enables the window again, so the loader has to report back for each
            // load.
            setEnabled(false);
            // dropAlbum() clears the viewer only if there was an album; this clears it in either
            // case, and repaint() paints it at once instead of waiting for the event loop.
            slider->setSlider(nullptr);
            slider->repaint();
            waiting->show();
            waiting->start();
            CSliderAlbumLoaderThread* loader = new CSliderAlbumLoaderThread(entry->getPath());
            // Connected before load() is called, so the result cannot arrive without a receiver.
            connect(loader, &CSliderAlbumLoaderThread::onAlbumLoaded, this, &CLessonsWidget::onAlbumLoaded);
            loader->load();
            stackedWidget->setCurrentIndex(AlbumPage);
            resizeWaitingWidget();
            setCursor(Qt::ArrowCursor);
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        } else if (kind == CLessonManager::HtmlPage) {
            QString page = entry->getPath();
            // For a folder "intro" this turns {dir}/intro/intro.slide into {dir}/intro/intro.html.
            page.replace(QLatin1String(".slide"), QLatin1String(".html"));
            htmlLesson->clear();
            // A refused entry has an empty path, and its page is left cleared.
            if (!page.isEmpty())
                htmlLesson->setSource(QUrl::fromLocalFile(page));
            stackedWidget->setCurrentIndex(HtmlPage);
        }
        // Kinds of 3 or more match no branch above and arrive here with the page unchanged. An
        // album may be delivered before or after this point, so both this code and onAlbumLoaded()
        // refresh the title.
        currentTitle = entry->getName();
        updateTitle();
    }
    lessonLineEdit->setFocus(Qt::OtherFocusReason);
}

void CLessonsWidget::next()
{
    // An HTML page, or an album still loading, has nothing to step through, so only the title is
    // refreshed.
    if (stackedWidget->currentIndex() == FramesPage)
        lesson->next();
    else if (stackedWidget->currentIndex() == AlbumPage && currentAlbum)
        currentAlbum->next();
    updateTitle();
}

void CLessonsWidget::prior()
{
    if (stackedWidget->currentIndex() == FramesPage)
        lesson->prior();
    else if (stackedWidget->currentIndex() == AlbumPage && currentAlbum)
        currentAlbum->prior();
    updateTitle();
}

void CLessonsWidget::onAlbumLoaded(CSliderAlbum* album)
{
    // A window that started two loads keeps only the album that came last.
    dropAlbum();
    // From here the window owns the album. It must not be the one already held, which has just
    // been deleted above.
    currentAlbum = album;
    if (currentAlbum) {
        // The viewer is set before next(), which brings up the first slide in it.
        currentAlbum->setViewer(slider);
        currentAlbum->next();
    }
    // Runs for a null album too; otherwise the window would stay disabled with the dots showing.
    setEnabled(true);
    waiting->stop();
    waiting->hide();
    updateTitle();
}

void CLessonsWidget::dropAlbum()
{
    if (!currentAlbum)
        return;
    // The viewer lets go of its slide first, so it holds nothing of a deleted album.
    slider->setSlider(nullptr);
    delete currentAlbum;
    // Null makes a repeated call, such as the one in the destructor, return early.
    currentAlbum = nullptr;
}

void CLessonsWidget::resizeWaitingWidget()
{
    const int w = waiting->width();
    // For a viewer of 900 by 500 and dots 120 wide, x is 450 - 60 = 390 and y is 250 - 80 = 170.
    waiting->setGeometry(slider->width() / 2 - w / 2, slider->height() / 2 - 80, w, 20);
}

void CLessonsWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // build() calls resize() before the dots exist, but the window is still hidden then and Qt
    // holds the event back until it is about to be shown.
    resizeWaitingWidget();
}

void CLessonsWidget::on_nextButton_clicked()
{
    next();
}

void CLessonsWidget::on_priorButton_clicked()
{
    prior();
}

void CLessonsWidget::updateTitle()
{
    QString text = currentTitle;
    // Indices start at 0, so index 0 of 12 frames reads "1/12". An HTML page has no count and
    // shows the name alone.
    if (stackedWidget->currentIndex() == FramesPage)
        text += QStringLiteral("  %1/%2").arg(lesson->getCurrentFrameIndex() + 1).arg(lesson->count());
    else if (stackedWidget->currentIndex() == AlbumPage && currentAlbum)
        text += QStringLiteral("  %1/%2").arg(currentAlbum->getCurrentSlideIndex() + 1).arg(currentAlbum->count());
    titleLabel->setText(QStringLiteral("<html><head/><body><p><span style=\"font-weight:1000; font-size: 12pt;\">") +
                        text + QStringLiteral("</span></p></body></html>"));
}

void CLessonsWidget::on_tryButton_clicked()
{
    if (stackedWidget->currentIndex() == HtmlPage) {
        close();
        return;
    }
    // The frames page and the album page both end here.
    CContinueLessonWidget::ShowNow();
}
