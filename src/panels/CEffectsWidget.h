#pragma once

#include <QWidget>

class CDrawn;
class CSlider;
class QCheckBox;
class QLabel;

// The post-production page of the right-hand tab area: the open document's
// post-effect settings (saturation, exposure with gamma, and glare). Every
// change writes all of them into the document after an undo snapshot; the
// document and the canvas reload the page when the document is read,
// restored or replaced. Reached through instance while it exists.
class CEffectsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CEffectsWidget(QWidget* parent = nullptr);
    ~CEffectsWidget() override;

    static CEffectsWidget* instance;

    // Shows the document's post-effect values in the controls, without
    // running their change handlers.
    void reloadEffectSettings();
    // Sets the open document's post effects to the page's defaults.
    void resetEffects();
    // Writes the controls into the document, after an undo snapshot.
    void applySettingsToRenderArea();

    QCheckBox* getSaturateCheckBox() const { return saturateCheckBox; }
    CSlider* getSaturateSlider() const { return saturateSlider; }
    QCheckBox* getExposureCheckBox() const { return exposureCheckBox; }
    CSlider* getExposureValueSlider() const { return exposureValueSlider; }
    CSlider* getExposureGammaSlider() const { return exposureGammaSlider; }
    QCheckBox* getGlareCheckBox() const { return glareCheckBox; }
    CSlider* getBrightThresholdSlider() const { return brightThresholdSlider; }
    CSlider* getBlurSlider() const { return blurSlider; }
    CSlider* getGlareMixSlider() const { return glareMixSlider; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void onSaturateCheckBoxChanged(int state);
    void onSaturateValueChanged(int value);
    void onExposureCheckBoxChanged(int value);
    void onExposureValueChanged(int value);
    void onExposureGammaValueChanged(int value);

private:
    static CDrawn* document();
    CSlider* makeSlider(int minimum, int maximum, int start, double fieldFactor);
    QLabel* makeLabel(const QString& text);
    QCheckBox* makeCheckBox(const QString& text);
    // The page's controls, top to bottom.
    QList<QWidget*> controls() const;

    QCheckBox* saturateCheckBox = nullptr;
    CSlider* saturateSlider = nullptr;
    QCheckBox* exposureCheckBox = nullptr;
    QLabel* exposureValueLabel = nullptr;
    CSlider* exposureValueSlider = nullptr;
    QLabel* exposureGammaLabel = nullptr;
    CSlider* exposureGammaSlider = nullptr;
    QCheckBox* glareCheckBox = nullptr;
    QLabel* brightThresholdLabel = nullptr;
    CSlider* brightThresholdSlider = nullptr;
    QLabel* blurLabel = nullptr;
    CSlider* blurSlider = nullptr;
    QLabel* glareMixLabel = nullptr;
    CSlider* glareMixSlider = nullptr;
};
