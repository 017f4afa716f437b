#pragma once

#include <QSlider>
#include <QString>

class CSliderLineEdit;

// The slider of every property panel. On top of QSlider it has a floating
// legend shown in the shared tool tip while pressed or dragged, jump-to-click,
// a change protocol of signals around each gesture, and a number field that
// opens when the slider is clicked without changing its value.
class CSlider : public QSlider
{
    Q_OBJECT

public:
    explicit CSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
    explicit CSlider(QWidget* parent = nullptr);

    void init();

    const QString& getLegend() const { return legend; }
    void setLegend(const QString& text, bool showNow);
    void showLegend();

    CSliderLineEdit* getLineEdit() const { return lineEdit; }

    // Sets trunc(x) without value signals; with alsoLineEdit a hidden number
    // field shows x itself.
    void silentSetValue(double x, bool alsoLineEdit);

    bool getIsLineEditable() const { return isLineEditable; }
    void setIsLineEditable(bool value) { isLineEditable = value; }
    bool getIsIntegratedWithLineEdit() const { return isIntegratedWithLineEdit; }
    void setIsIntegratedWithLineEdit(bool value) { isIntegratedWithLineEdit = value; }
    double getLineEditIntegrationFactor() const { return lineEditIntegrationFactor; }
    void setLineEditIntegrationFactor(const double& value) { lineEditIntegrationFactor = value; }

    bool getIsMakingChanges() const { return isMakingChanges; }
    int getValueAtPress() const { return valueAtPress; }

    // The legend floats this many pixels above the slider's top-left corner.
    static constexpr int LegendOffset = 36;

signals:
    void onStartMakingChanges();
    void onAfterMakingChanges();
    void onBeforeMakingChanges(int v);
    void onDoingChanges();
    void onValueEntendered(double v);
    void onLeave();
    void onEnter();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void enterEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    void handInLineEdit();
    void jumpToPosition(const QPoint& position);

    bool isLineEditable = true;
    CSliderLineEdit* lineEdit = nullptr;
    int valueAtPress = 0;
    bool isMakingChanges = false;
    QString legend;
    bool isIntegratedWithLineEdit = false;
    double lineEditIntegrationFactor = 1.0;
};
