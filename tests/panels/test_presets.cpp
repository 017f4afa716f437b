// Pen presets saved from a tool panel under a name and loaded back through
// the brush library.
#include "panels/PanelFixture.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>

#include "model/CPen.h"
#include "panels/CPenSelectionDialog.h"
#include "renderers/CCubicMeshRender.h"
#include "shell/CSlider.h"

namespace {

// Answers the next preset name dialog with `name`.
void nameThePreset(const QString& name)
{
    // Must be called before the click that opens the dialog, as that click does not return until
    // the dialog is closed. It serves two kinds of dialog, a plain QInputDialog and one with its
    // own name field, and rejects the latter when something fails so that the test does not hang.
    onModal<QDialog>([name](QDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Save your brush to library");
        if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setTextValue(name);
            input->accept();
            return;
        }
        auto* edit = dialog->findChild<QLineEdit*>("groupsLineEdit");
        if (!edit) {
            ADD_FAILURE() << "no name field";
            dialog->reject();
            return;
        }
        edit->setText(name);
        // Return is a window shortcut of the dialog: it fires only in the
        // active window, which a loaded display may not have made it yet.
        QApplication::setActiveWindow(dialog);
        // The key is handled before the call returns, so a dialog still visible afterwards did not
        // accept it.
        QTest::keyClick(edit, Qt::Key_Return);
        if (dialog->isVisible()) {
            ADD_FAILURE() << "Return did not accept the name";
            dialog->reject();
        }
    });
}

// A file that cannot be opened reads as empty, which is why the caller first checks that the saved
// preset is not.
QByteArray contentOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Points the application's data path at a temporary directory, so that presets are saved there and
// each test begins with an empty library.
class PanelPresets : public PanelFixture
{
protected:
    void SetUp() override
    {
        PanelFixture::SetUp();
        ASSERT_TRUE(root.isValid());
        CVeluminaSettings::SetApplicationDataPath(root.path());
        showCanvas();
    }

    void TearDown() override
    {
        // Done while `root` still exists, as its destructor deletes the directory.
        CVeluminaSettings::SetApplicationDataPath(QString());
        PanelFixture::TearDown();
    }

    C2DMeshRender* pen() const { return area->cubicMeshRender; }

    QTemporaryDir root;
};

TEST_F(PanelPresets, SavedUnderANameAndLoadedFromTheLibrary)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    // The width slider counts hundredths, so 420 becomes a width of 4.2, while the angle slider
    // counts whole degrees.
    panel->penWidthSlider->setValue(420);
    panel->penAngleSlider->setValue(30);
    nameThePreset("thick");
    panel->btnSaveBrush->click();
    ASSERT_TRUE(QFile::exists(pen()->getPathForThisPen("thick")));

    // Moves the pen away from the saved values, otherwise loading could not be told from doing
    // nothing.
    panel->penWidthSlider->setValue(100);
    panel->penAngleSlider->setValue(0);
    onModal<CPenSelectionDialog>([](CPenSelectionDialog* library) {
        ASSERT_EQ(library->getTableWidget()->rowCount(), 1);
        library->onCellDoubleClicked(0, 0);
    });
    panel->btnLoadBrush->click();
    EXPECT_FLOAT_EQ(pen()->pen->width, 4.2f);
    EXPECT_FLOAT_EQ(pen()->pen->angle, 30.0f);
    EXPECT_EQ(panel->penWidthSlider->value(), 420) << "loading refreshes the panel";

    // Closing the library without a pick loads nothing.
    panel->penWidthSlider->setValue(100);
    onModal<CPenSelectionDialog>([](CPenSelectionDialog* library) { library->reject(); });
    panel->btnLoadBrush->click();
    // The slider's 100 is a width of 1.0. A preset loaded by mistake would have brought back 4.2.
    EXPECT_FLOAT_EQ(pen()->pen->width, 1.0f);
}

TEST_F(PanelPresets, AnExistingNameIsOverwrittenOnlyWhenConfirmed)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    nameThePreset("mine");
    panel->btnSaveBrush->click();
    const QString path = pen()->getPathForThisPen("mine");
    const QByteArray first = contentOf(path);
    ASSERT_FALSE(first.isEmpty());

    // Makes the pen differ from the saved one, so that an overwrite changes the file's content.
    panel->penWidthSlider->setValue(900);
    {
        // Lives in its own block so that it has stopped before the one answering Yes begins. The
        // name dialog is not a message box, so the answerer leaves it to nameThePreset().
        MessageAnswerer answerer({QMessageBox::No});
        nameThePreset("mine");
        panel->btnSaveBrush->click();
        EXPECT_EQ(answerer.seen, QStringList({"Are you sure?: This brush already exists. Are you really sure you want "
                                              "to override it?"}));
    }
    EXPECT_EQ(contentOf(path), first);

    MessageAnswerer answerer({QMessageBox::Yes});
    nameThePreset("mine");
    panel->btnSaveBrush->click();
    EXPECT_NE(contentOf(path), first);
}

// The name would lead out of the preset folder. It must be refused outright, and the last check
// makes sure that it was not shortened to "outside" and saved after all.
TEST_F(PanelPresets, ANameThatIsNoFileNameIsRefusedAndSaid)
{
    CRendererSettingsPanel* panel = panelOf(pen());
    MessageAnswerer answerer;
    nameThePreset("../outside");
    panel->btnSaveBrush->click();
    ASSERT_EQ(answerer.seen.size(), 1);
    EXPECT_TRUE(answerer.seen[0].contains("could not be saved")) << answerer.seen[0].toStdString();
    EXPECT_TRUE(pen()->getPenNameList().isEmpty());
    EXPECT_FALSE(QFile::exists(root.path() + "/pen/outside.brush"));
}
