#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QStringList>

// The ffmpeg tools, run with argument lists, check the video files we write.
struct ToolRun
{
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

inline ToolRun runTool(const QString& program, const QStringList& arguments)
{
    ToolRun run;
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(60000))
        return run;
    run.finished = process.waitForFinished(300000);
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// ffprobe's streams, with their packets counted.
inline QJsonArray probeStreams(const QString& file)
{
    const ToolRun run = runTool("ffprobe", {"-v", "error", "-print_format", "json", "-show_streams",
                                            "-count_packets", file});
    return QJsonDocument::fromJson(run.out).object()["streams"].toArray();
}

// What ffmpeg says while decoding every frame and all the audio: empty when
// the file decodes without one error.
inline QString decodeErrors(const QString& file)
{
    const ToolRun run = runTool("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-f", "null", "-"});
    if (!run.finished)
        return "ffmpeg did not finish";
    if (run.exitCode != 0)
        return QString("exit code %1: %2").arg(run.exitCode).arg(QString::fromUtf8(run.err));
    return QString::fromUtf8(run.err).trimmed();
}

// Video frame `index` as decoded by ffmpeg, packed 24-bit RGB rows.
inline QByteArray decodeFrameRgb(const QString& file, int index)
{
    const ToolRun run = runTool("ffmpeg", {"-nostdin", "-v", "error", "-i", file, "-vf",
                                           QString("select=eq(n\\,%1)").arg(index), "-frames:v", "1",
                                           "-f", "rawvideo", "-pix_fmt", "rgb24", "-"});
    return run.out;
}
