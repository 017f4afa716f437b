// Commands of the menus, buttons and window shortcuts: every one is live,
// as the README's "Not there yet" entry says, and answers its keys.
#include "ShellFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QShortcut>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "canvas/CRenderArea.h"
#include "document/CVeluminaSettings.h"
#include "selection/CSelectionMeshRender.h"
#include "support/TestPaths.h"
#include "support/ToneFiles.h"

#include <functional>
#include <utility>
#include <vector>

namespace {

// Finds commands in the live window by menu text or by key, runs them and checks what they
// changed. The README test compares two sets of names: greyed rows and shortcuts gathered from the
// window, and the quoted names cut out of README.md. The key tests need the canvas focused first,
// which WindowKeys sees to. Commands that would open a chooser or a message box are answered
// through the prompts hooks, which have to be set before the key is sent, and which also record
// what was asked. menuAction looks one level deep and gives null when no row has exactly that
// text, so callers assert on it.
QAction* menuAction(CRenderWindow* window, const QString& text)
{
    for (QAction* menu : window->getMenuBar()->actions())
        if (menu->menu())
            for (QAction* action : menu->menu()->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

// The quoted names of README.md's "Not there yet" entry.
QSet<QString> namesNotThereYetInTheReadme()
{
    QFile file(testDataPath() + "/../../README.md");
    // An unreadable file and a README without the entry both give an empty set, which the test
    // reads as nothing listed.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString readme = QString::fromUtf8(file.readAll());
    const int start = readme.indexOf("**Not there yet**");
    if (start < 0)
        return {};
    // The entry ends at the next bold list item or the next section heading, whichever comes
    // first: an item at 900 and a heading at 700 give 700.
    int end = readme.indexOf("\n- **", start);
    const int nextSection = readme.indexOf("\n## ", start);
    if (end < 0 || (nextSection >= 0 && nextSection < end))
        end = nextSection;
    // The entry is wrapped in the README; simplified() turns line breaks into single spaces, so a
    // quoted name split over two lines still matches.
    const QString entry = readme.mid(start, end - start).simplified();
    QSet<QString> names;
    QRegularExpressionMatchIterator quoted = QRegularExpression("\"([^\"]+)\"").globalMatch(entry);
    while (quoted.hasNext())
        names.insert(quoted.next().captured(1));
    return names;
}

// Gathers the disabled rows of a menu and its submenus. The "&" that marks the access key is
// dropped, so "&Undo" is stored as "Undo", the form a reader would see in the README.
void collectRows(QMenu* menu, QSet<QString>& greyed)
{
    for (QAction* action : menu->actions()) {
        // A row that opens a submenu is walked into and not recorded itself, even when it is
        // greyed.
        if (action->menu())
            collectRows(action->menu(), greyed);
        else if (!action->isSeparator() && !action->isEnabled())
            greyed.insert(QString(action->text()).remove('&'));
    }
}

} // namespace

TEST_F(MainWindowTest, TheReadmeListsExactlyTheCommandsNotThereYet)
{
    QSet<QString> greyed;
    for (QAction* menu : window->getMenuBar()->actions())
        if (menu->menu())
            collectRows(menu->menu(), greyed);
    // A shortcut has no text of its own, so its key stands in for the name, in the portable form
    // that does not change with platform or language.
    for (QShortcut* key : window->findChildren<QShortcut*>())
        if (!key->isEnabled())
            greyed.insert(key->key().toString(QKeySequence::PortableText));
    // Every command may be built by now; the menus themselves must be there.
    ASSERT_FALSE(window->getMenuBar()->actions().isEmpty());

    const QSet<QString> listed = namesNotThereYetInTheReadme();
    // The sets are compared in both directions, each with its own message, so a failure tells
    // which side has to change.
    for (const QString& name : greyed)
        EXPECT_TRUE(listed.contains(name)) << "greyed but not in the README: " << qPrintable(name);
    for (const QString& name : listed)
        EXPECT_TRUE(greyed.contains(name)) << "in the README but not greyed: " << qPrintable(name);
}

TEST_F(MainWindowTest, MenuRowsAreLiveAndRunTheirCommands)
{
    QAction* undo = menuAction(window.get(), "&Undo");
    ASSERT_TRUE(undo);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_EQ(undo->statusTip(), "Undo last modifications");
    // A changed status message is taken as the sign that the command ran, whether or not there was
    // something to undo.
    const QString before = window->getStatusMessage();
    undo->trigger();
    EXPECT_NE(window->getStatusMessage(), before);

    QAction* newRow = menuAction(window.get(), "&New");
    ASSERT_TRUE(newRow);
    EXPECT_TRUE(newRow->isEnabled());
    EXPECT_EQ(newRow->statusTip(), "Creates a new drawing");
}

class WindowKeys : public MainWindowTest
{
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // A fatal failure inside a helper returns from that helper alone; the macro makes SetUp
        // stop as well.
        ASSERT_NO_FATAL_FAILURE(showWithCanvasFocus());
        canvas = window->getRenderArea();
    }

    CRenderArea* canvas = nullptr;
};

TEST_F(WindowKeys, TabEntersAndLeavesEditModeWithTheirHints)
{
    QAction* edition = menuAction(window.get(), "&Edition mode");
    ASSERT_TRUE(edition);
    EXPECT_TRUE(edition->isEnabled());
    ASSERT_FALSE(canvas->isEditMode);

    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_TRUE(canvas->isEditMode);
    // The cast brings the selector to its base type, so that both sides of the comparison are the
    // same kind of pointer.
    EXPECT_EQ(canvas->getCurrentMeshRender(), static_cast<C2DMeshRender*>(canvas->getSelector()));
    EXPECT_EQ(window->getShownHintIndex(), 1);

    QTest::keyClick(canvas, Qt::Key_Tab);
    EXPECT_FALSE(canvas->isEditMode);
    EXPECT_EQ(window->getShownHintIndex(), 0);

    // The menu row does the same.
    edition->trigger();
    EXPECT_TRUE(canvas->isEditMode);
    edition->trigger();
    EXPECT_FALSE(canvas->isEditMode);
}

TEST_F(WindowKeys, ControlShiftSSavesAsAndControlSSaves)
{
    QAction* save = menuAction(window.get(), "&Save");
    QAction* saveAs = menuAction(window.get(), "S&ave as");
    ASSERT_TRUE(save && saveAs);
    EXPECT_FALSE(saveAs->shortcut().isEmpty());
    // The spies count which action a key reached, so the test does not depend on a file being
    // written.
    QSignalSpy saved(save, &QAction::triggered);
    QSignalSpy savedAs(saveAs, &QAction::triggered);
    // Both ask for a file name here; the questions are cancelled without a
    // real chooser, which would take the focus the second key needs.
    prompts.saveFile = [](const QString&, const QString&) { return QString(); };
    prompts.message = [](int, const QString&, const QString&, int) { return int(QMessageBox::Cancel); };

    // Both counters are checked after each key, since the two shortcuts differ just by Shift and
    // neither may set off the other.
    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(savedAs.count(), 1);
    EXPECT_EQ(saved.count(), 0);

    QTest::keyClick(canvas, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(saved.count(), 1);
    EXPECT_EQ(savedAs.count(), 1);
}

// On a fresh account the image import opens its chooser in Documents, the
// audio import in the Music folder, or in Documents when the account has
// none; once a file was imported each opens where it was, the Music folder
// included.
class ImportChoosers : public ProgramWindowTest
{
};

TEST_F(ImportChoosers, StartWhereTheUserKeepsFilesThenWhereTheLastFileWas)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    ASSERT_TRUE(settings);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString music = QStandardPaths::writableLocation(QStandardPaths::MusicLocation);
    QTemporaryDir kept;
    const QString picture = kept.filePath("dot.png");
    QImage dot(4, 4, QImage::Format_ARGB32);
    dot.fill(Qt::red);
    ASSERT_TRUE(dot.save(picture));
    const QString tone = kept.filePath("tone.wav");
    ASSERT_TRUE(writeToneWav(tone, 48000, 2, 0.2));

    // A fresh account: no settings file yet.
    const auto freshAccount = [settings] {
        // Removing the file would leave the values already in memory, so the settings are read
        // again afterwards.
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        settings->loadFromFile();
    };
    // The folders the questions start in, each answered in turn (an empty
    // answer cancels).
    const auto startsOf = [this](const QString& caption, const std::function<void()>& ask, QStringList answers) {
        QStringList starts;
        // The hook refers to locals of this lambda, so it is cleared before the lambda returns.
        prompts.openFile = [&](const QString& asked, const QString& start) {
            EXPECT_EQ(asked, caption);
            starts << start;
            return answers.takeFirst();
        };
        // Each question takes one answer off the list and the loop runs until none is left, so ask
        // must open the chooser each time it is called.
        while (!answers.isEmpty())
            ask();
        prompts.openFile = nullptr;
        return starts;
    };
    const auto askImage = [this] { key(Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier); };
    const auto askAudio = [this] { chooseFromMenu("File", "Import audio sample"); };

    // Without a Music folder the first audio question has to fall back to Documents.
    QDir(music).removeRecursively();
    freshAccount();
    // Two questions: the first starts at the default and gets the picture, the second starts in
    // the picture's folder and is cancelled.
    EXPECT_EQ(startsOf("Import image", askImage, {picture, ""}), (QStringList{documents, kept.path()}));
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {tone, ""}), (QStringList{documents, kept.path()}));

    ASSERT_TRUE(QDir().mkpath(music));
    freshAccount();
    EXPECT_EQ(startsOf("Import image", askImage, {picture, ""}), (QStringList{documents, kept.path()}));
    // The image import has just remembered a folder, yet audio still starts in Music: the two are
    // remembered apart.
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {tone, ""}), (QStringList{music, kept.path()}));
    // A file chosen in the Music folder itself: the next question starts
    // there again, after a restart too.
    const QString toneInMusic = music + "/tone.wav";
    ASSERT_TRUE(writeToneWav(toneInMusic, 48000, 2, 0.2));
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {toneInMusic, ""}), (QStringList{kept.path(), music}));
    // Reading the file again stands in for a restart, so the folder must have been written to
    // disk.
    settings->loadFromFile();
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {""}), QStringList{music});
    // A folder chosen once and gone since: Documents.
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {tone}), QStringList{music});
    kept.remove();
    EXPECT_EQ(startsOf("Import Audio File", askAudio, {""}), QStringList{documents});
    QDir(music).removeRecursively();
}

TEST_F(WindowKeys, ShiftControlF8AsksForAnImageWhereTheUserKeepsFiles)
{
    CVeluminaSettings* settings = CVeluminaSettings::Instance;
    ASSERT_TRUE(settings);
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QTemporaryDir pictures;
    QStringList asked;
    prompts.openFile = [&](const QString& caption, const QString& start) {
        asked << caption << start;
        return QString();
    };
    struct Case {
        QString remembered;
        QString start;
    };
    const QString program = QCoreApplication::applicationDirPath();
    // The program's own folder, a folder inside it and an empty value all give way to Documents; a
    // folder elsewhere is used as it is.
    for (const Case& c : {Case{program + "/textures", documents}, Case{program, documents},
                          Case{QString(), documents}, Case{pictures.path(), pictures.path()}}) {
        // The list is emptied for each case, so the comparison below also fails if the key opens
        // the chooser twice or not at all.
        asked.clear();
        settings->setLastImageFolder(c.remembered);
        QTest::keyClick(canvas, Qt::Key_F8, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(asked, (QStringList{"Import image", c.start})) << c.remembered.toStdString();
        // A cancelled chooser remembers nothing.
        EXPECT_EQ(settings->getLastImageFolder(), c.remembered);
    }
}
