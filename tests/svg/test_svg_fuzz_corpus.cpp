// Replays the SVG parser's fuzzing corpus and every input that once broke
// it, through the same steps as the fuzz target.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>

#include "../../fuzz/SvgFuzzing.h"
#include "support/TestPaths.h"

namespace {

QStringList inputsIn(const QString& folder)
{
    QStringList files;
    QDirIterator it(testDataPath() + "/../../fuzz/" + folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

} // namespace

TEST(SvgFuzzCorpus, EveryInputParsesOrIsRefusedWithAReason)
{
    const QStringList corpus = inputsIn("corpus/svg");
    ASSERT_GE(corpus.size(), 4);
    for (const QString& file : corpus + inputsIn("regressions/svg")) {
        QFile input(file);
        ASSERT_TRUE(input.open(QIODevice::ReadOnly)) << qPrintable(file);
        QString why;
        if (!exerciseSvgInput(input.readAll(), &why)) {
            EXPECT_FALSE(why.isEmpty()) << qPrintable(file);
        }
    }
}
