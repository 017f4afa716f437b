/*
 * Checks how a palette is drawn from an image, first by calling the worker's extraction methods
 * directly on the test's own thread, then through the importer dialog, which runs the same worker
 * in the background. The direct tests paint images with known pixel counts, so a threshold can be
 * met exactly or missed by one pixel. The dialog tests press the real buttons and then keep the
 * event loop turning, since the worker's result reaches the dialog through it. They also check
 * that the dialog drops its worker pointer after success, cancel and failure alike.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <QTimer>

#include "colour/CImageProcessorThread.h"
#include "colour/CPaletteImporterDialog.h"

namespace {

// Runs one extraction on this thread and returns what it delivered.
QVector<QColor> extract(const QImage& image, int maximum, bool raw, double fraction, bool similar = false,
                        int threshold = 30, bool* delivered = nullptr)
{
    // The thread is never started: the methods run here as plain calls, and the lambda, connected
    // without a receiver object, is called directly inside the emit. Both locals are therefore set
    // before the method returns.
    CImageProcessorThread worker(maximum, image, raw, fraction, similar, threshold);
    QVector<QColor> result;
    bool got = false;
    QObject::connect(&worker, &CImageProcessorThread::finished, [&](QVector<QColor> colors) {
        result = colors;
        got = true;
    });
    if (raw)
        worker.extractRawPaletteFromImage();
    else if (similar)
        worker.extractPresencePaletteAndIgnoreSimilarColorsFromImage();
    else
        worker.extractPresencePaletteFromImage();
    if (delivered)
        *delivered = got;
    return result;
}

// width x height pixels, the first counts[i] pixels (scanning order) of
// colours[i] in turn, the rest white.
QImage imageOf(int width, int height, const QVector<QPair<QColor, int>>& runs)
{
    // The runs must not add up to more than width * height, or the rows computed below leave the
    // image. With width 20, at = 49 is the pixel x 9, y 2.
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::white);
    int at = 0;
    for (const auto& run : runs)
        for (int i = 0; i < run.second; ++i, ++at)
            image.setPixelColor(at % width, at / width, run.first);
    return image;
}

// The importer's widgets by their names.
struct Form
{
    explicit Form(QDialog* dialog)
        : presenceRadio(dialog->findChild<QRadioButton*>("presenceRadio")),
          rawRadio(dialog->findChild<QRadioButton*>("rawRadio")),
          progressBar(dialog->findChild<QProgressBar*>("progressBar")),
          colorPresenceFrame(dialog->findChild<QWidget*>("colorPresenceFrame")),
          colorSimilarityFrame(dialog->findChild<QWidget*>("colorSimilarityFrame")),
          similarityThresholdSlider(dialog->findChild<QSlider*>("similarityThresholdSlider")),
          presencyThresholdSpinBox(dialog->findChild<QDoubleSpinBox*>("presencyThresholdSpinBox")),
          ignoreSimilarColorsCheckbox(dialog->findChild<QCheckBox*>("ignoreSimilarColorsCheckbox")),
          importButton(dialog->findChild<QPushButton*>("importButton"))
    {
    }
    Form* operator->() { return this; }
    QRadioButton* presenceRadio;
    QRadioButton* rawRadio;
    QProgressBar* progressBar;
    QWidget* colorPresenceFrame;
    QWidget* colorSimilarityFrame;
    QSlider* similarityThresholdSlider;
    QDoubleSpinBox* presencyThresholdSpinBox;
    QCheckBox* ignoreSimilarColorsCheckbox;
    QPushButton* importButton;
};

} // namespace

TEST(PaletteExtraction, RawTakesTheFirstDistinctColoursUpToTheCellCount)
{
    // All 1000 pixels differ, since red holds the column and green the row. Scanned row by row,
    // the 60 cells are full after x = 59 of row 0, so green stays 0 and red below 60.
    QImage many(100, 10, QImage::Format_ARGB32);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 100; ++x)
            many.setPixelColor(x, y, QColor(x, y, 7));
    const QVector<QColor> first = extract(many, 60, true, 0);
    ASSERT_EQ(first.size(), 60);
    for (const QColor& color : first)
        EXPECT_TRUE(color.green() == 0 && color.red() < 60);

    const QImage two = imageOf(20, 20, {{Qt::red, 50}});
    EXPECT_EQ(extract(two, 60, true, 0).size(), 2);
    EXPECT_TRUE(extract(QImage(), 60, true, 0).isEmpty());
}

TEST(PaletteExtraction, PresenceKeepsColoursAtTheThresholdMostPresentFirst)
{
    // 1000 x 1000 pixels at 0.02 %: 200 pixels are enough, 199 are not.
    const QImage image = imageOf(1000, 1000, {{Qt::red, 200}, {Qt::green, 199}, {Qt::blue, 5000}});
    // The worker takes a fraction, not a percentage: 0.0002 of 1,000,000 pixels is 200. White has
    // 994,601 pixels, blue 5000 and red 200, which gives the order.
    const QVector<QColor> result = extract(image, 60, false, 0.02 / 100);
    EXPECT_EQ(result, (QVector<QColor>{Qt::white, Qt::blue, Qt::red}));
    // Nothing present enough: an empty palette, not a failure.
    bool delivered = false;
    EXPECT_TRUE(extract(imageOf(10, 10, {{Qt::red, 50}}), 60, false, 0.9, false, 0, &delivered).isEmpty());
    EXPECT_TRUE(delivered);
    // extract overwrites delivered on each call, so the check after this one cannot pass on the
    // value left by the call before.
    EXPECT_TRUE(extract(QImage(), 60, false, 0.5, false, 0, &delivered).isEmpty());
    EXPECT_TRUE(delivered);
    EXPECT_EQ(extract(image, 2, false, 0).size(), 2);
}

TEST(PaletteExtraction, SimilarColoursMergeWithinTheThreshold)
{
    // The sums are squared distances over red, green and blue, compared with the squared
    // threshold, and equality still merges. A step of 31 in one channel gives 961 > 900 and stays
    // apart. At threshold 0 a difference of 1 is already enough for two colours.
    const struct {
        QColor other;
        int threshold;
        int colours;
    } cases[] = {
        {QColor(110, 110, 110), 30, 1},   // 300 <= 900
        {QColor(130, 100, 100), 30, 1},   // 900 <= 900
        {QColor(131, 100, 100), 30, 2},
        {QColor(100, 100, 100, 7), 0, 1},   // alpha plays no part
        {QColor(101, 100, 100), 0, 2},
    };
    for (const auto& c : cases) {
        // 60 + 40 pixels fill the image, so no white is left to count as another colour. The grey
        // has more pixels and must be the one that survives a merge.
        const QImage image = imageOf(10, 10, {{QColor(100, 100, 100), 60}, {c.other, 40}});
        const QVector<QColor> result = extract(image, 60, false, 0, true, c.threshold);
        ASSERT_EQ(result.size(), c.colours) << qPrintable(c.other.name()) << " " << c.threshold;
        EXPECT_EQ(result.first(), QColor(100, 100, 100));
    }
}

TEST(PaletteExtraction, CancelEndsRawWithNothingAndPresenceSilently)
{
    const QImage image = imageOf(50, 50, {{Qt::red, 10}});
    for (bool raw : {true, false}) {
        CImageProcessorThread worker(60, image, raw, 0, false, 0);
        QSignalSpy finished(&worker, &CImageProcessorThread::finished);
        // Cancelling before the start makes the outcome independent of timing. The raw way still
        // reports once, with an empty palette, while the presence way reports nothing.
        worker.cancel();
        worker.start();
        ASSERT_TRUE(worker.wait(5000));
        QCoreApplication::processEvents();
        if (raw) {
            ASSERT_EQ(finished.count(), 1);
            EXPECT_TRUE(finished.at(0).at(0).value<QVector<QColor>>().isEmpty());
        } else {
            EXPECT_EQ(finished.count(), 0);
        }
    }
}

TEST(PaletteImporterDialog, ShowsTheOptionsOfTheChosenWayAndImportsOnAWorker)
{
    // 1200 pixels: 300 red, 200 blue and 700 white. The default 0.02 % asks for 0.24 pixels, so
    // all three colours are imported, most present first.
    QImage image = imageOf(40, 30, {{Qt::red, 300}, {Qt::blue, 200}});
    CPaletteImporterDialog dialog(image, 60);
    Form ui(&dialog);
    EXPECT_EQ(dialog.windowTitle(), "Palette Importer");
    EXPECT_TRUE(ui->presenceRadio->isChecked());
    // The dialog is never shown, so isVisible would be false for every child; isHidden tells what
    // the options themselves hide.
    EXPECT_TRUE(ui->progressBar->isHidden());
    EXPECT_FALSE(ui->colorPresenceFrame->isHidden());
    EXPECT_TRUE(ui->similarityThresholdSlider->isHidden());
    EXPECT_DOUBLE_EQ(ui->presencyThresholdSpinBox->value(), 0.02);
    EXPECT_EQ(ui->similarityThresholdSlider->value(), 30);
    ui->ignoreSimilarColorsCheckbox->setChecked(true);
    EXPECT_FALSE(ui->similarityThresholdSlider->isHidden());
    ui->rawRadio->setChecked(true);
    EXPECT_TRUE(ui->colorPresenceFrame->isHidden());
    EXPECT_TRUE(ui->colorSimilarityFrame->isHidden());
    EXPECT_TRUE(ui->presenceRadio->isChecked() == false);
    ui->presenceRadio->setChecked(true);
    ui->ignoreSimilarColorsCheckbox->setChecked(false);

    ui->importButton->click();
    CImageProcessorThread* worker = dialog.getWorker();
    ASSERT_NE(worker, nullptr);
    ui->importButton->click();   // a second press starts nothing
    EXPECT_EQ(dialog.getWorker(), worker);
    EXPECT_FALSE(ui->progressBar->isHidden());
    // The result comes from another thread, so events must be processed while waiting. The macro
    // does that until the value fits or 5 seconds have passed.
    QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 5000);
    EXPECT_EQ(dialog.getResult(), (QVector<QColor>{Qt::white, Qt::red, Qt::blue}));
    EXPECT_EQ(dialog.getWorker(), nullptr);
    EXPECT_EQ(ui->progressBar->value(), 100);
}

TEST(PaletteImporterDialog, CancelRejectsAndNothingArrivesAfterwards)
{
    // Large enough that the similarity merge is still running when cancelled.
    QImage image(800, 800, QImage::Format_ARGB32);
    // Blue follows from x % 256 and y % 256, so the image holds 256 * 256 = 65,536 distinct
    // colours, and the similarity threshold of 0 set below merges none of them.
    for (int y = 0; y < 800; ++y)
        for (int x = 0; x < 800; ++x)
            image.setPixelColor(x, y, QColor(x % 256, y % 256, (x * y) % 256));
    auto dialog = std::make_unique<CPaletteImporterDialog>(image, 60);
    dialog->findChild<QCheckBox*>("ignoreSimilarColorsCheckbox")->setChecked(true);
    dialog->findChild<QSlider*>("similarityThresholdSlider")->setValue(0);
    dialog->findChild<QPushButton*>("importButton")->click();
    // A QPointer turns null when its object is deleted, so the worker's end can still be seen
    // after the dialog has gone.
    QPointer<CImageProcessorThread> worker = dialog->getWorker();
    ASSERT_TRUE(worker);
    dialog->findChild<QPushButton*>("cancelButton")->click();
    EXPECT_EQ(dialog->result(), int(QDialog::Rejected));
    EXPECT_EQ(dialog->getWorker(), nullptr);
    dialog.reset();
    // The worker stops and deletes itself.
    QTRY_VERIFY_WITH_TIMEOUT(worker.isNull(), 5000);
}

TEST(PaletteImporterDialog, NoColourAtTheThresholdIsSaidAndTheDialogStaysOpen)
{
    // A hundred colours of one pixel each: none is 50 % of the image.
    QImage image(10, 10, QImage::Format_ARGB32);
    for (int i = 0; i < 100; ++i)
        image.setPixelColor(i % 10, i / 10, QColor(i, 255 - i, 7));
    CPaletteImporterDialog dialog(image, 60);
    dialog.show();
    Form ui(&dialog);
    ui->presencyThresholdSpinBox->setValue(50);

    QStringList seen;
    QTimer answer;
    // A modal message box would wait for a user. The timer also fires while such a box runs its
    // own event loop, notes the text and accepts the box.
    QObject::connect(&answer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            seen << box->text();
            box->accept();
        }
    });
    answer.start(20);
    ui->importButton->click();
    QTRY_VERIFY_WITH_TIMEOUT(!seen.isEmpty(), 5000);
    EXPECT_TRUE(seen.first().startsWith("No colour of the image is present in at least 50 % of it")) << qPrintable(seen.first());
    EXPECT_EQ(dialog.getWorker(), nullptr);
    EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open, so the caller keeps its palette";
    EXPECT_NE(dialog.result(), int(QDialog::Accepted));
    EXPECT_TRUE(ui->progressBar->isHidden());

    // A lower threshold then imports.
    ui->presencyThresholdSpinBox->setValue(1);
    ui->importButton->click();
    QTRY_COMPARE_WITH_TIMEOUT(dialog.result(), int(QDialog::Accepted), 5000);
    // At 1 % one pixel of 100 is exactly enough, so all 100 colours qualify and the 60 cells are
    // the limit.
    EXPECT_EQ(dialog.getResult().size(), 60);
}
