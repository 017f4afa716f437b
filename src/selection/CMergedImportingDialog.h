#pragma once

#include <QDialog>
#include <QStringList>

namespace Ui {
class CMergedImportingDialog;
}

// Asks how a saved drawing is merged into the open document: at which frame,
// morphing or hiding the current bone skins and the current objects of the
// same groups.
class CMergedImportingDialog : public QDialog
{
    Q_OBJECT

public:
    CMergedImportingDialog(unsigned int firstFrame, unsigned int lastFrame, QWidget* parent);
    ~CMergedImportingDialog() override;

    int getFrame() const;
    bool getShouldInvalidateOldSkins() const;
    bool getShouldInvalidateOldObjects() const;
    bool shouldMorph() const;

    // The two option boxes read as morphing or as hiding, after the radio
    // buttons; their checked states stay.
    void updateMergeUIOptions();

private slots:
    void on_okButton_clicked();
    void on_cancelButton_clicked();
    void on_radioMorph_toggled(bool checked);

private:
    Ui::CMergedImportingDialog* ui = nullptr;
    QStringList optionTexts;
};
