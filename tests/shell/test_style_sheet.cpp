// The program's style sheet draws an option that is off as an empty box or
// ring and one that is on as filled, everywhere a check box or radio button
// sits (the dialogs' own style sheets included); read back from grab().
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QRadioButton>
#include <QSet>
#include <QStyle>
#include <QStyleOptionButton>
#include <functional>
#include <memory>

#include "colour/CColorHarmonizerDialog.h"
#include "colour/CPaletteImporterDialog.h"

namespace {

struct IndicatorLook {
    QColor centre;
    QColor ring;   // between the centre and the border
};

IndicatorLook lookOf(QAbstractButton* button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    const bool radio = qobject_cast<QRadioButton*>(button) != nullptr;
    const QRect box =
        button->style()->subElementRect(radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator,
                                        &option, button);
    const QImage shown = button->grab().toImage();
    const qreal ratio = shown.devicePixelRatio();
    auto at = [&](QPointF p) { return shown.pixelColor(int(p.x() * ratio), int(p.y() * ratio)); };
    const QPointF centre = QRectF(box).center();
    return {at(centre), at(centre + QPointF(box.width() * 0.32, 0))};
}

int lightnessGap(const QColor& a, const QColor& b)
{
    return std::abs(a.lightness() - b.lightness());
}

// Probes styled like the dialog's own buttons: the same parents, so the
// same style sheets reach them.
void expectOnAndOffAreTellable(QWidget* dialog)
{
    QSet<QWidget*> parents{dialog};
    for (QAbstractButton* button : dialog->findChildren<QAbstractButton*>())
        if (qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button))
            parents.insert(button->parentWidget());
    for (QWidget* parent : parents) {
        for (bool radio : {true, false}) {
            std::unique_ptr<QAbstractButton> probe(radio ? static_cast<QAbstractButton*>(new QRadioButton("x", parent))
                                                         : new QCheckBox("x", parent));
            probe->setAutoExclusive(false);
            probe->adjustSize();
            const IndicatorLook off = lookOf(probe.get());
            probe->setChecked(true);
            const IndicatorLook on = lookOf(probe.get());
            const std::string where = parent->objectName().toStdString() + (radio ? " radio" : " check box");
            EXPECT_LT(lightnessGap(off.centre, off.ring), 30) << where << ": an option that is off looks filled";
            EXPECT_GT(lightnessGap(on.centre, off.centre), 60) << where << ": on and off look alike";
        }
    }
}

class ProgramStyleSheet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = qApp->styleSheet();
        QFile file(":images/stylesheet.css");
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(file.readAll()));
    }
    void TearDown() override { qApp->setStyleSheet(saved); }

    QString saved;
};

} // namespace

TEST_F(ProgramStyleSheet, OptionsThatAreOnLookFilledAndOptionsThatAreOffLookEmpty)
{
    QWidget plain;
    plain.setObjectName("plain window");
    expectOnAndOffAreTellable(&plain);

    CColorHarmonizerDialog harmonizer;
    expectOnAndOffAreTellable(&harmonizer);

    QImage image(4, 4, QImage::Format_ARGB32);
    image.fill(Qt::red);
    CPaletteImporterDialog importer(image, 60);
    expectOnAndOffAreTellable(&importer);
}
