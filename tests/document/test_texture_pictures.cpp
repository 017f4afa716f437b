// Texture pictures as document files store them, in the hexadecimal text of
// their PNG files: read whatever a writer or a hand put between the digits,
// kept through a save, and named to the user where one cannot be read.
#include "DocumentFixture.h"

#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <vector>

#include "canvas/CRenderArea.h"
#include "document/CDrawn.h"
#include "model/CTexture.h"
#include "support/FakePromptService.h"
#include "support/TestPaths.h"

namespace {

bool writeFile(const QString& file, const QByteArray& bytes)
{
    QFile f(file);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The fixtures' texture "brush": 2 x 2 white, the top row opaque and the
// bottom row at alpha 128.
void expectBrushPixels(const CTexture* texture)
{
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(texture->size(), QSize(2, 2));
    for (int x = 0; x < 2; ++x) {
        EXPECT_EQ(texture->pixel(x, 0), qRgba(255, 255, 255, 255)) << x;
        EXPECT_EQ(texture->pixel(x, 1), qRgba(255, 255, 255, 128)) << x;
    }
}

// The text in pieces of `width` characters, each followed by `end`.
QString lines(const QString& text, int width, const QString& end)
{
    QString out;
    for (int i = 0; i < text.size(); i += width)
        out += text.mid(i, width) + end;
    return out;
}

// The text's bytes (two digits each) joined by `between`.
QString bytesJoined(const QString& text, const QString& between)
{
    QStringList pairs;
    for (int i = 0; i + 1 < text.size(); i += 2)
        pairs << text.mid(i, 2);
    return pairs.join(between);
}

struct Spelling
{
    const char* name;
    std::function<QString(const QString&)> respell;
};

const Spelling Spellings[] = {
    {"LineBreaks", [](const QString& hex) { return lines(hex, 76, "\n"); }},
    {"WindowsLineBreaks", [](const QString& hex) { return lines(hex, 64, "\r\n"); }},
    {"SpaceBetweenBytes", [](const QString& hex) { return bytesJoined(hex, " "); }},
    {"TrailingNewline", [](const QString& hex) { return hex + "\n"; }},
    {"LeadingTab", [](const QString& hex) { return "\t" + hex; }},
    // As a hex dump shows a file: sixteen upper-case bytes a line.
    {"HexDumpLines", [](const QString& hex) { return lines(bytesJoined(hex.toUpper(), " "), 48, "\n"); }},
    {"AllAtOnce", [](const QString& hex) { return "\t" + lines(bytesJoined(hex, " "), 30, " \r\n\t") + "\n"; }},
};

// A document of one format whose texture text is respelled.
struct Format
{
    const char* name;
    std::function<QByteArray(const std::function<QString(const QString&)>&)> make;
};

// A binary fixture with its first texture's text respelled: the textures
// come first in the stream, after the five bytes of the format's marker.
QByteArray respelledBinary(const QString& fixture, const std::function<QString(const QString&)>& respell)
{
    QFile file(testDataPath(fixture));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    const QByteArray bytes = file.readAll();
    QDataStream in(bytes.mid(5));
    qint64 count = 0;
    QString name, hex;
    in >> count >> name >> hex;
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out << count << name << respell(hex);
    return bytes.left(5) + head + bytes.mid(5 + int(in.device()->pos()));
}

// A legacy text fixture of the given version with its texture text
// respelled, as a JSON writer writes it.
QByteArray respelledText(const QString& fixture, int version,
                         const std::function<QString(const QString&)>& respell)
{
    QFile file(testDataPath(fixture));
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    root["drawn_version"] = version;
    QJsonArray textures = root["texture_data"].toArray();
    QJsonObject texture = textures[0].toObject();
    texture["data"] = respell(texture["data"].toString());
    textures[0] = texture;
    root["texture_data"] = textures;
    return QJsonDocument(root).toJson();
}

const Format Formats[] = {
    {"BinaryV1", [](const auto& respell) { return respelledBinary("doc_v1.vel", respell); }},
    {"BinaryV8", [](const auto& respell) { return respelledBinary("doc_v8.vel", respell); }},
    {"BinaryV14", [](const auto& respell) { return respelledBinary("doc_v14.vel", respell); }},
    {"BinaryV21", [](const auto& respell) { return respelledBinary("doc_v21.vel", respell); }},
    {"BinaryV22", [](const auto& respell) { return respelledBinary("doc_v22.vel", respell); }},
    {"TextV100", [](const auto& respell) { return respelledText("legacy_v101.vel", 100, respell); }},
    {"TextV101", [](const auto& respell) { return respelledText("legacy_v101.vel", 101, respell); }},
    {"TextV102", [](const auto& respell) { return respelledText("legacy_v102.vel", 102, respell); }},
};

} // namespace

// The documents are opened as the Open command opens them, its messages
// recorded.
class TexturePictures : public DocumentFixture
{
protected:
    void SetUp() override
    {
        DocumentFixture::SetUp();
        prompts.message = [this](int, const QString& title, const QString& text, int) {
            messages << title + ": " + text;
            return 0;
        };
    }

    FakePromptService prompts;
    QStringList messages;
};

class TextureSpellings : public TexturePictures,
                         public ::testing::WithParamInterface<std::tuple<Format, Spelling>>
{
};

TEST_P(TextureSpellings, OpenWithTheirPixelsAndKeepThemThroughASave)
{
    const Format& format = std::get<0>(GetParam());
    const Spelling& spelling = std::get<1>(GetParam());
    const QByteArray file = format.make(spelling.respell);
    ASSERT_FALSE(file.isEmpty());
    ASSERT_TRUE(writeFile(path("spelled.vel"), file));

    area->loadDrawn(path("spelled.vel"));
    ASSERT_EQ(drawn->filePath, path("spelled.vel")) << "the document did not open";
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
    expectBrushPixels(drawn->findTexture("brush"));

    saveTo(path("saved.vel"));
    area->loadDrawn(path("saved.vel"));
    ASSERT_EQ(drawn->filePath, path("saved.vel"));
    expectBrushPixels(drawn->findTexture("brush"));
    EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
}

INSTANTIATE_TEST_SUITE_P(Documents, TextureSpellings,
                         ::testing::Combine(::testing::ValuesIn(Formats), ::testing::ValuesIn(Spellings)),
                         [](const ::testing::TestParamInfo<std::tuple<Format, Spelling>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

// A picture that is no PNG, or whose digits are odd in number (the first is
// then a byte of its own), is named once, when the document opens; the
// pictures that were read are saved with it.
TEST_F(TexturePictures, ThoseThatCannotBeReadAreNamedOnceAndTheOthersKept)
{
    for (const bool text : {false, true}) {
        SCOPED_TRACE(text ? "text" : "binary");
        messages.clear();
        const auto respell = [](const QString& hex) { return hex; };
        QByteArray file = text ? respelledText("legacy_v102.vel", 102, respell) : respelledBinary("doc_v22.vel", respell);
        if (text) {
            QJsonObject root = QJsonDocument::fromJson(file).object();
            QJsonArray textures = root["texture_data"].toArray();
            textures.append(QJsonObject{{"name", "scribble"}, {"data", "0123456789abcdef"}});
            textures.append(QJsonObject{{"name", "odd"}, {"data", "0" + textures[0].toObject()["data"].toString()}});
            root["texture_data"] = textures;
            file = QJsonDocument(root).toJson();
        } else {
            QDataStream in(file.mid(5));
            qint64 count = 0;
            QString name, hex;
            in >> count >> name >> hex;
            QByteArray head;
            QDataStream out(&head, QIODevice::WriteOnly);
            out << count + 2 << name << hex << false << QString("scribble") << QString("0123456789abcdef") << false
                << QString("odd") << "0" + hex;
            file = file.left(5) + head + file.mid(5 + int(in.device()->pos()));
        }
        ASSERT_TRUE(writeFile(path("damaged.vel"), file));

        area->loadDrawn(path("damaged.vel"));
        ASSERT_EQ(drawn->filePath, path("damaged.vel"));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0], "Texture pictures: The pictures of the textures \"scribble\", \"odd\" could not be "
                               "read. These textures open without pictures.");
        expectBrushPixels(drawn->findTexture("brush"));
        ASSERT_NE(drawn->findTexture("scribble"), nullptr);
        EXPECT_TRUE(drawn->findTexture("scribble")->isNull());

        // A save keeps the picture that was read; the next open names none.
        saveTo(path("saved.vel"));
        messages.clear();
        area->loadDrawn(path("saved.vel"));
        EXPECT_TRUE(messages.isEmpty()) << qPrintable(messages.join("\n"));
        expectBrushPixels(drawn->findTexture("brush"));
    }
}
