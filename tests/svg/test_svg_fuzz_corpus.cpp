// Replays the SVG parser's fuzzing corpus and every input that once broke
// it, through the same steps as the fuzz target.
#include <gtest/gtest.h>

#include <QFile>

#include "../../fuzz/SvgFuzzing.h"
#include "support/TestPaths.h"

TEST(SvgFuzzCorpus, EveryInputParsesOrIsRefusedWithAReason)
{
    const QStringList corpus = fuzzInputs("corpus/svg");
    ASSERT_GE(corpus.size(), 4);
    for (const QString& file : corpus + fuzzInputs("regressions/svg")) {
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << qPrintable(file);
        QString why;
        if (!exerciseSvgInput(input.readAll(), &why)) {
            EXPECT_FALSE(why.isEmpty()) << qPrintable(file);
        }
    }
}
