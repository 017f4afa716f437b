// Replays the fuzzing corpus of the document readers and every input that
// once broke them, so that the normal test run keeps them fixed.
#include "DocumentFixture.h"

#include <QBuffer>
#include <QFile>

#include "document/CDrawn.h"
#include "model/CFrame.h"
#include "support/LeakCheck.h"
#include "support/TestPaths.h"

class FuzzCorpus : public DocumentFixture
{
};

TEST_F(FuzzCorpus, EveryInputIsReadOrRefusedWithoutHarm)
{
    QStringList files = fuzzInputs("corpus") + fuzzInputs("regressions");
    ASSERT_FALSE(fuzzInputs("corpus").isEmpty());
    for (const QString& file : files) {
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << qPrintable(file);
        QByteArray bytes = input.readAll();
        const LeakCheckPause qtParserFault(repeatsAJsonKey(file));

        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CDrawn binary(area);
        if (binary.readDocument(buffer, file))
            expectDocumentInvariants(&binary);
        else
            EXPECT_FALSE(binary.getLastError().isEmpty()) << qPrintable(file);

        CDrawn text(area);
        if (text.setContentAsText(QString::fromUtf8(bytes), true))
            expectDocumentInvariants(&text);
    }
}

TEST_F(FuzzCorpus, BothReadersAreSeededWithDocumentsOfManyObjects)
{
    // The fuzzers grow their inputs from these seeds; small fixtures alone
    // leave the object, group and track loops of the readers barely used.
    int binaryObjects = 0;
    int textObjects = 0;
    for (const QString& file : fuzzInputs("corpus")) {
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << qPrintable(file);
        QByteArray bytes = input.readAll();
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        CDrawn read(area);
        if (!read.readDocument(buffer, file))
            continue;
        int& most = bytes.startsWith("VEL") ? binaryObjects : textObjects;
        most = qMax(most, read.getFrame()->getCount());
    }
    EXPECT_GE(binaryObjects, 40);
    EXPECT_GE(textObjects, 40);
}
