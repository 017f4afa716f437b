/*
 * Builds the grid dialog in code and hands the edited values back through getters. The caller
 * passes the current grid in, runs the dialog and, if it was accepted, reads the result; the
 * dialog itself changes no document. Sizes, line width and visibility live in their controls, the
 * snap step in a property of the checked radio button, and the colour in a member that the preview
 * mirrors.
 */
#include "shell/CGridSettingsDialog.h"
#include "prompt/CPromptService.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

CGridSettingsDialog::CGridSettingsDialog(QColor const& gridColor, int tileWidth, int tileHeight, bool enabled,
                                         double lineThickness, float snapDivisor, QWidget* parent)
    : QDialog(parent)
    , color(gridColor)
{
    setWindowTitle(tr("Grid Settings"));
    setModal(true);

    iconLabel = new QLabel(this);
    iconLabel->setPixmap(QPixmap(":images/gridBigIcon.png"));

    // The range must be set before the value: a new QSpinBox ends at 99, so a tile of 256 would
    // otherwise be cut to 99. A size of 0 becomes 1.
    auto makeSpin = [this](int value) {
        auto* spin = new QSpinBox(this);
        spin->setRange(1, 10000);
        spin->setSuffix(" px");
        spin->setValue(value);
        return spin;
    };
    widthSpinBox = makeSpin(tileWidth);
    widthSpinBox->setObjectName("widthSpinBox");
    heightSpinBox = makeSpin(tileHeight);
    heightSpinBox->setObjectName("heightSpinBox");

    lineWidthSpinBox = new QDoubleSpinBox(this);
    lineWidthSpinBox->setObjectName("lineWidthSpinBox");
    // Range and decimals come before the value here too, because setValue clamps and rounds to
    // them: a thickness of 0 becomes 0.1, and 1.234 becomes 1.23.
    lineWidthSpinBox->setRange(0.1, 50.0);
    lineWidthSpinBox->setDecimals(2);
    lineWidthSpinBox->setSuffix(" px");
    lineWidthSpinBox->setValue(lineThickness);
    lineWidthSpinBox->setStyleSheet("QDoubleSpinBox {border: 1px solid #222222;}");

    enableCheckBox = new QCheckBox(tr("Enable Grid"), this);
    enableCheckBox->setChecked(enabled);

    colorPreview = new QLabel(this);
    colorPreview->setFixedSize(48, 24);
    colorPreview->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    colorButton = new QPushButton("...", this);
    connect(colorButton, &QPushButton::clicked, this, &CGridSettingsDialog::onChooseColor);
    // Needs the preview label to exist already; it shows the colour passed in before the user
    // picks another.
    updateColorPreview();

    // Created without a parent; adding it to the form below gives it an owner.
    auto* colorRow = new QHBoxLayout();
    colorRow->addWidget(colorPreview);
    colorRow->addWidget(colorButton);
    colorRow->addStretch();

    auto* snapBox = new QGroupBox(this);
    auto* snapRow = new QHBoxLayout(snapBox);
    snapScaleGroup = new QButtonGroup(this);
    snapScaleGroup->setExclusive(true);
    const char* const texts[] = {"1/1", "1/2", "1/4", "1/8", "1/16", "1/32", "1/64", "1/128"};
    for (int id = 0; id < 8; ++id) {
        auto* button = new QRadioButton(QString::fromLatin1(texts[id]), snapBox);
        // The divisor is a power of two matching the label: id 3 is "1/8" and gives 1 shifted left
        // by 3, which is 8.
        const float value = float(1 << id);
        button->setProperty("value", value);
        // Powers of two are exact in a float, so plain equality works. A divisor outside the list,
        // such as 3, leaves every button unchecked, and getSnapDivisor then reports 1.
        button->setChecked(value == snapDivisor);
        snapScaleGroup->addButton(button, id);
        snapRow->addWidget(button);
    }

    auto* form = new QFormLayout();
    form->setVerticalSpacing(10);
    form->addRow(iconLabel);
    form->addRow(QString(), enableCheckBox);
    form->addRow(tr("Width:"), widthSpinBox);
    form->addRow(tr("Height:"), heightSpinBox);
    form->addRow(tr("Line Width:"), lineWidthSpinBox);
    form->addRow(tr("Color:"), colorRow);
    form->addRow(tr("Snap scale:"), snapBox);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    resize(492, 300);
}

int CGridSettingsDialog::tileWidth() const
{
    return widthSpinBox->value();
}

int CGridSettingsDialog::tileHeight() const
{
    return heightSpinBox->value();
}

bool CGridSettingsDialog::isGridEnabled() const
{
    return enableCheckBox->isChecked();
}

double CGridSettingsDialog::lineThickness() const
{
    return lineWidthSpinBox->value();
}

float CGridSettingsDialog::getSnapDivisor() const
{
    QAbstractButton* checked = snapScaleGroup->checkedButton();
    return checked ? checked->property("value").toFloat() : 1.0f;
}

// Cancelling the colour dialog yields an invalid colour, in which case the old one and its preview
// stay. The new colour is stored before the preview is refreshed, because the refresh reads the
// member.
void CGridSettingsDialog::onChooseColor()
{
    const QColor chosen = CPromptService::instance().askColour(
        this, color, tr("Choose a color for Grid"), QColorDialog::ShowAlphaChannel | QColorDialog::DontUseNativeDialog);
    if (!chosen.isValid())
        return;
    color = chosen;
    updateColorPreview();
}

// Builds the style from the colour's four channels, each 0 to 255; opaque red gives rgba(255, 0,
// 0, 255). It must be called again after each change of the colour member.
void CGridSettingsDialog::updateColorPreview()
{
    colorPreview->setStyleSheet(QString("background-color: rgba(%1, %2, %3, %4);")
                                    .arg(color.red())
                                    .arg(color.green())
                                    .arg(color.blue())
                                    .arg(color.alpha()));
    colorPreview->update();
}
