#pragma once

#include <QDialog>
#include <QList>

class QAbstractButton;
class QButtonGroup;
class QLabel;
class QRadioButton;

namespace Ui {
class CColorHarmonizerDialog;
}

// The modal choice of one of the seven harmonizer algorithms and, for two
// of them, an option. It remembers the last applied choice in the settings
// and changes no colour itself.
class CColorHarmonizerDialog : public QDialog
{
    Q_OBJECT

public:
    // The ids of the dialog's button groups and of the stored settings. The
    // harmonizer takes any int of them (an unknown algorithm does nothing,
    // an unknown option has its own meaning), so each type is fixed to int
    // and every value of it is defined.
    enum HarmonizeAlgorithm : int {
        MapToClosestPaletteColor = 0,
        HarmonizeColors = 1,
        HarmonizeByColorRules = 2,
        HarmonizeColorsWithPalette = 3,
        HarmonizeByColorWithPaletteSemblance = 4,
        HarmonizeByColorWithPaletteSemblanceLumem = 5,
        HarmonizeByColorWithPaletteRGB = 6
    };
    enum HarmonizeByColorRulesOption : int { Analogous = 0, Complementary = 1, Triadic = 2 };
    enum HarmonizeByColorSemblanceLumemOption : int { Lumem1 = 0, Lumem2 = 1 };

    explicit CColorHarmonizerDialog(QWidget* parent = nullptr);
    ~CColorHarmonizerDialog() override;

    int getHarmonizerOption() const;
    int getHarmonizerByColorRulesOtion() const;
    int getHarmonizeByColotSemblanceLumemOption() const;

    void loadSettings();
    void saveSettings();
    void updateExplanations();

    QButtonGroup* getAlgorithmGroup() const { return algorithmGroup; }
    QButtonGroup* getRulesGroup() const { return rulesGroup; }
    QButtonGroup* getLumemGroup() const { return lumemGroup; }
    const QList<QLabel*>& getExplanations() const { return explanations; }
    Ui::CColorHarmonizerDialog* getForm() const { return ui; }

private slots:
    void on_mapToClosestPaletteColor_toggled(bool checked);
    void on_harmonizeColors_toggled(bool checked);
    void on_harmonizeByColorRules_toggled(bool checked);
    void on_harmonizeColorsWithPalette_toggled(bool checked);
    void on_harmonizeByColorWithPaletteSemblance_toggled(bool checked);
    void on_harmonizeByColorWithPaletteSemblanceLumem_toggled(bool checked);
    void on_harmonizeByColorWithPaletteRGB_toggled(bool checked);
    void on_applyButton_clicked();
    void on_cancelButton_clicked();

private:
    Ui::CColorHarmonizerDialog* ui = nullptr;
    QButtonGroup* algorithmGroup = nullptr;
    QButtonGroup* rulesGroup = nullptr;
    QButtonGroup* lumemGroup = nullptr;
    QList<QLabel*> explanations;
    QList<QRadioButton*> algorithmButtons;
    QList<QRadioButton*> rulesButtons;
    QList<QRadioButton*> lumemButtons;
};
