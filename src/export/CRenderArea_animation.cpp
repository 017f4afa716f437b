// The canvas's animation exports: a PNG sequence, a sprite sheet and an AVI
// video with the document's audio. Each renders every frame of the
// document's range with CExportRendering and hands the picture to its
// output; the animation export dialog drives them and can cancel between
// frames.
#include "canvas/CRenderArea.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QSpinBox>
#include <QtDebug>
#include <algorithm>
#include <climits>
#include <cmath>

#include "audio/CAudioSample.h"
#include "audio/CAudioSampleViewer.h"
#include "document/CDrawn.h"
#include "export/CAnimationExportDialog.h"
#include "export/CExportRendering.h"
#include "export/CImageExporter.h"
#include "export/CPictureQueue.h"
#include "export/CSpriteSheetLayout.h"
#include "export/CVideoWriter.h"
#include "prompt/CPromptService.h"
#include "shell/CRenderWindow.h"
#include "timeline/CTimelinePanel.h"
#include "timeline/CTimelineWidget.h"

namespace {

constexpr float SupersamplingFactor = 4.0f;

// The rendered frame (premultiplied, as the framebuffers hold it) scaled
// down by the supersampling factor, in straight alpha: work for the pool.
QImage scaledDown(const QImage& frame, float factor)
{
    const QImage scaled = factor <= 1.0f ? frame
                                         : frame.scaled(int(float(frame.width()) / factor),
                                                        int(float(frame.height()) / factor), Qt::IgnoreAspectRatio,
                                                        Qt::SmoothTransformation);
    return scaled.convertToFormat(QImage::Format_ARGB32);
}

// Frame numbers as runs: "0 to 7", "0 to 7 and 9", "2, 4 and 6 to 8".
QString frameRuns(const std::vector<qint64>& frames)
{
    QStringList runs;
    for (size_t i = 0; i < frames.size();) {
        size_t last = i;
        while (last + 1 < frames.size() && frames[last + 1] == frames[last] + 1)
            ++last;
        runs << (last == i ? QString::number(frames[i])
                           : CRenderArea::tr("%1 to %2").arg(frames[i]).arg(frames[last]));
        i = last + 1;
    }
    if (runs.size() < 2)
        return runs.join(QString());
    const QString tail = runs.takeLast();
    return CRenderArea::tr("%1 and %2").arg(runs.join(", "), tail);
}

// Which frames of a PNG sequence are on disk, and where.
QString writtenFramesText(std::vector<qint64> frames, const QString& folder)
{
    std::sort(frames.begin(), frames.end());
    if (frames.empty())
        return CRenderArea::tr("No frame was written.");
    if (frames.size() == 1)
        return CRenderArea::tr("Frame %1 was written to %2.").arg(frames.front()).arg(QDir::toNativeSeparators(folder));
    return CRenderArea::tr("Frames %1 were written to %2.").arg(frameRuns(frames), QDir::toNativeSeparators(folder));
}

} // namespace

void CRenderArea::showExportAnimationDialog()
{
    if (!drawn)
        return;
    QPointer<CAnimationExportDialog> dialog = new CAnimationExportDialog(this);
    CPromptService::instance().run(dialog);
    if (dialog)
        delete dialog;
}

void CRenderArea::reportAnimationExportFailure(QWidget* parent, const QString& text)
{
    const QString title = tr("Animation Render");
    CPromptService::instance().showMessage(parent ? parent : this, QMessageBox::Warning, title, text);
}

bool CRenderArea::exportAnimationFrames(CAnimationExportDialog* dialog, float factor, bool scrubAudio,
                                        const std::function<bool(QImage&, qint64)>& output, QString* error)
{
    QProgressBar* bar = dialog ? dialog->ui.progressBar : nullptr;
    if (dialog) {
        bar->setValue(0);
        bar->show();
        dialog->enableUI(false);
    }
    const qint64 start = drawn->frameStart;
    const qint64 end = drawn->frameEnd;
    bool ok = true;
    {
        CExportRendering rendering(this, factor);
        CExportRendering::Options options;
        options.factor = factor;
        options.clearColor = drawn->backgroundColor;
        // Frames come as the framebuffers hold them; each output scales
        // and converts them to straight alpha in the pool.
        options.format = QImage::Format_ARGB32_Premultiplied;
        for (qint64 n = start; n <= end; ++n) {
            if (dialog && dialog->getShouldCancelExporting())
                break;
            if (renderWindow)
                renderWindow->goToFrame(n, false, true, scrubAudio, true);
            options.progress = [dialog, bar, start, end, n](int done, int) {
                if (!dialog)
                    return;
                if (done == 0)
                    bar->setRange(int(qBound<qint64>(INT_MIN, start, INT_MAX)), int(qBound<qint64>(INT_MIN, end, INT_MAX)));
                else
                    bar->setValue(int(qBound<qint64>(INT_MIN, n, INT_MAX)));
                dialog->update();
                QCoreApplication::processEvents();
            };
            QImage image = rendering.renderFrame(options, error);
            if (image.isNull() || !output(image, n)) {
                ok = false;
                break;
            }
        }
    }
    if (dialog) {
        bar->hide();
        dialog->enableUI(true);
    }
    update();
    return ok;
}

bool CRenderArea::exportAnimationToPgnSequence(QString prefix, QString folder, CAnimationExportDialog* dialog)
{
    if (!drawn)
        return false;
    const float factor = dialog && dialog->ui.SSAACheckBox->isChecked() ? SupersamplingFactor : 1.0f;

    // Frames are scaled, encoded and written in the pool while the next
    // frames render; a few at a time keep the memory bounded.
    struct Written
    {
        qint64 frame = 0;
        bool ok = false;
        QString error;
    };
    QString error;
    // The frames on disk, in order, and the first that failed (-1: none).
    std::vector<qint64> written;
    qint64 failedFrame = -1;
    qint64 nextFrame = drawn->frameStart;
    CPictureQueue<Written> queue([&](Written& done) {
        if (done.ok) {
            written.push_back(done.frame);
        } else if (failedFrame < 0) {
            failedFrame = done.frame;
            error = done.error;
        }
        return done.ok;
    });

    bool ok = exportAnimationFrames(
        dialog, factor, true,
        [&](QImage& image, qint64 n) {
            const QString name = QDir(folder).filePath(prefix + QString::asprintf("%06lld", n) + ".png");
            nextFrame = n + 1;
            return queue.push([image, name, factor, n]() {
                Written result;
                result.frame = n;
                QImage picture = scaledDown(image, factor);
                if (picture.isNull())
                    result.error = tr("The frame %1 could not be scaled down.").arg(n);
                else
                    result.ok = CImageExporter::exportImage(&picture, name, nullptr, &result.error);
                return result;
            });
        },
        &error);
    ok = queue.finish() && ok;
    // A frame that could not be rendered stopped the loop before its write.
    if (!ok && failedFrame < 0)
        failedFrame = nextFrame;

    drawn->pngSequenceName = prefix;
    drawn->pngSequenceFolder = folder;
    drawn->lastAnimationExportKind = 0;
    const QString outcome = writtenFramesText(written, folder);
    if (!ok) {
        reportAnimationExportFailure(dialog, tr("The PNG sequence could not be exported: frame %1 failed.\n\n%2\n\n%3")
                                                 .arg(failedFrame)
                                                 .arg(error, outcome));
    } else if (renderWindow) {
        const bool whole = nextFrame > drawn->frameEnd;
        renderWindow->setStatusMessage(whole ? tr("PNG sequence exported. %1").arg(outcome)
                                             : tr("PNG sequence export cancelled. %1").arg(outcome),
                                       3000, false);
    }
    return ok;
}

bool CRenderArea::exportAnimationToSpriteSheet(int columns, QString path, CAnimationExportDialog* dialog)
{
    if (!drawn)
        return false;
    const CSpriteSheetLayout layout(*drawn, columns);
    const QString refusal = layout.refusal(*drawn);
    if (!refusal.isEmpty()) {
        reportAnimationExportFailure(dialog, refusal);
        return false;
    }
    QImage sheet;
    if (layout.width() > 0 && layout.height() > 0 && layout.width() <= INT_MAX && layout.height() <= INT_MAX)
        sheet = QImage(int(layout.width()), int(layout.height()), QImage::Format_ARGB32);
    if (sheet.isNull()) {
        reportAnimationExportFailure(dialog, tr("The sprite sheet of %1 x %2 pixels could not be made: there is not "
                                                "enough memory for it.")
                                                 .arg(layout.width())
                                                 .arg(layout.height()));
        return false;
    }
    sheet.fill(Qt::transparent);

    // Each frame is scaled to its cell in the pool while the next renders,
    // and placed in the sheet here, in order.
    qint64 cell = 0;
    CPictureQueue<QImage> cells([&](QImage& picture) {
        layout.place(sheet, cell++, picture);
        return true;
    });
    QString error;
    bool ok = exportAnimationFrames(
        dialog, CSpriteSheetLayout::Supersampling, true,
        [&](QImage& image, qint64) {
            return cells.push([image]() { return scaledDown(image, CSpriteSheetLayout::Supersampling); });
        },
        &error);
    ok = cells.finish() && ok;

    // What was rendered is written, also after a cancel; the encoding runs
    // in the pool while the window goes on drawing.
    const bool written = CPictureWork::awaitDrawing(
        CPictureWork::start([&sheet, &path, &error]() { return CImageExporter::writeImage(sheet, path, &error); }));
    drawn->spriteSheetPath = path;
    drawn->spriteSheetColumnCount = layout.columns;
    drawn->lastAnimationExportKind = 1;
    if (!ok || !written)
        reportAnimationExportFailure(dialog, tr("The sprite sheet could not be exported.\n\n%1").arg(error));
    return ok && written;
}

QByteArray CRenderArea::animationAudioForExport(int rate, int bits)
{
    CAudioSample* sample = drawn ? drawn->audioSample : nullptr;
    if (!sample || rate <= 0 || sample->getSampleRate() <= 0)
        return QByteArray();
    CTimelinePanel* panel = renderWindow ? renderWindow->getTimelinePanel() : nullptr;
    CAudioSampleViewer* viewer = panel ? panel->getViewer() : nullptr;
    float offset = 0.0f;
    if (panel && viewer) {
        // The timeline shows the whole range being exported.
        panel->getTimeline()->encompass();
        viewer->repaint();
        panel->repaint();
        offset = viewer->getSampleStartPosition();
    }

    // The audio of the exported frames: from the first frame's time plus the
    // track's offset, as long as the frames last.
    const double fps = double(qMax<qint64>(1, drawn->frameRate));
    const qint64 frames = qMax<qint64>(0, drawn->frameEnd - drawn->frameStart + 1);
    const double sourceRate = double(sample->getSampleRate());
    const double startSeconds = double(drawn->frameStart) / fps + double(offset);
    const double seconds = double(frames) / fps;
    const int block = bits == 32 ? 8 : 4;
    const qint64 outFrames = std::llround(seconds * rate);

    QByteArray audio;
    qint64 silence = 0;
    qint64 from = std::llround(startSeconds * sourceRate);
    const qint64 to = std::llround((startSeconds + seconds) * sourceRate);
    if (from < 0) {
        silence = qMin(outFrames, std::llround(-startSeconds * rate));
        from = 0;
    }
    if (to > from) {
        QByteArray converted;
        if (sample->copy(converted, rate, 2, bits, from, to))
            audio = converted;
        else
            qDebug() << "CRenderArea::animationAudioForExport() - the audio could not be converted";
    }
    audio.prepend(QByteArray(int(silence * block), '\0'));
    audio.resize(int(outFrames * block));
    return audio;
}

bool CRenderArea::exportAnimationToVideo(QString path, CAnimationExportDialog* dialog)
{
    if (!drawn || !dialog)
        return false;
    const auto codec = CVeluminaSettings::EAnimationCodec(dialog->ui.videoCodecComboBox->currentData().toInt());
    const int rate = dialog->ui.audioSampleRateComboBox->currentData().toInt();
    const int bits = dialog->ui.audioBitDepthComboBox->currentData().toInt();
    const int quality = dialog->ui.videoQualitySpin->value();
    const bool supersampling = dialog->ui.videoSSAACheckBox->isChecked();
    const float factor = supersampling ? SupersamplingFactor : 1.0f;
    const qint64 frames = qMax<qint64>(0, drawn->frameEnd - drawn->frameStart + 1);

    drawn->videoPath = dialog->ui.videoNameEdit->text();
    drawn->videoCodec = int(codec);
    drawn->videoQuality = quality;
    drawn->videoAudioRate = rate;
    drawn->videoAudioBits = bits;
    drawn->isVideoSSAA = supersampling;
    drawn->lastAnimationExportKind = 2;

    CVideoWriter writer(path, codec, drawn->width, drawn->height, float(qMax<qint64>(1, drawn->frameRate)), rate,
                        bits, 2, frames, quality);
    if (!writer.isOpen()) {
        reportAnimationExportFailure(dialog, tr("The video could not be exported.\n\n%1").arg(writer.errorString()));
        return false;
    }
    QByteArray audio = animationAudioForExport(rate, bits);
    qint64 audioRead = 0;

    // Frames are scaled down and converted in the pool while the next frames
    // render, and written in order here, each followed by at most one audio
    // chunk; a few frames at a time keep the memory bounded. After a failure
    // the rest are only waited for.
    QString error;
    bool failed = false;
    CPictureQueue<QByteArray> queue([&](QByteArray& bytes) {
        if (failed)
            return false;
        failed = !writer.addEncodedFrame(bytes);
        const int chunk = writer.getAudioChunkSize();
        if (!failed && chunk > 0 && audio.size() - audioRead >= chunk) {
            failed = !writer.addAudio(reinterpret_cast<const unsigned char*>(audio.constData()) + audioRead, chunk);
            audioRead += chunk;
        }
        if (failed)
            error = writer.errorString();
        return !failed;
    });
    const CVideoWriter* encoder = &writer;
    bool ok = exportAnimationFrames(
        dialog, factor, false,
        [&](QImage& image, qint64) {
            return queue.push([encoder, image, factor]() { return encoder->encodeFrame(scaledDown(image, factor)); });
        },
        &error);
    // The frames rendered before a cancel are still written.
    ok = queue.finish() && ok;
    if (!ok) {
        writer.abandon();
        reportAnimationExportFailure(dialog, tr("The video could not be exported.\n\n%1").arg(error));
        return false;
    }
    if (dialog->getShouldCancelExporting()) {
        // A cancelled export leaves any older film of that name as it was.
        writer.abandon();
        return false;
    }
    if (!writer.close()) {
        reportAnimationExportFailure(dialog, tr("The video could not be exported.\n\n%1").arg(writer.errorString()));
        return false;
    }
    return true;
}
