/*
 * Declares a widget that holds what a property picture needs: the values with their defaults, the
 * colours, and the type that decides which values are read. Its owner sets the type, feeds in the
 * values and may attach a slider for clicks to open. A value that the current type does not read
 * has no effect on the picture.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QPen>
#include <QString>
#include <QWidget>

class CSlider;

// A small painted picture beside a property slider that shows what the
// property does to a stroke. A click opens the popup slider for the attached
// slider; an unusable property shows a cross and explains why in its tool tip.
class CPropertyExplainWidget : public QWidget
{
    Q_OBJECT

public:
    // A type outside the list draws nothing; the type is fixed to int so
    // that every value of it is defined.
    enum ExplainType : int {
        ExplainSize = 0,
        ExplainRotation = 1,
        ExplainAlpha = 2,
        ExplainRotationNoise = 3,
        ExplainPositionNoise = 4,
        ExplainSpacement = 5,
        // The two dynamics types read a minimum, a current and a maximum value each; the sizes are
        // also measured against maxSize.
        ExplainSizeDynamics = 6,
        ExplainAlphaDynamics = 7
    };

    explicit CPropertyExplainWidget(QWidget* parent = nullptr);

    CSlider* getSlider() const { return slider; }
    // The pointer is not owned. The slider must outlive this widget or be replaced with null here,
    // because a mouse press uses it.
    void setSlider(CSlider* value) { slider = value; }

    const QString& getHint() const { return hint; }
    void setHint(const QString& text);
    bool getUsable() const { return usable; }
    void setUsable(bool value);
    const QString& getUnusableText() const { return unusableText; }
    void setUnusableText(const QString& text);

    // The colour lives in the pen itself, so changing it keeps the pen's width and line style.
    QColor getHighlightColor() const { return highlightPen.color(); }
    void setHighlightColor(const QColor& color);
    const QColor& getChessColor() const { return chessColor; }
    void setChessColor(const QColor& color);
    const QColor& getExplanationColor() const { return explanationColor; }
    void setExplanationColor(const QColor& color);

    ExplainType getType() const { return type; }
    void setType(const ExplainType& value) { type = value; }

    float getMaxSize() const { return maxSize; }
    void setMaxSize(float value);
    float getMinSizeInc() const { return minSizeInc; }
    void setMinSizeINc(float value);
    float getMaxSizeInc() const { return maxSizeInc; }
    void setMaxSizeInc(float value);
    float getCurrentSize() const { return currentSize; }
    void setCurrentSize(float value);
    float getCurrentSizeInc() const { return currentSizeInc; }
    void setCurrentSizeInc(float value);
    float getRotation() const { return rotation; }
    void setRotation(float value);
    float getRotationNoise() const { return rotationNoise; }
    void setRotationNoise(float value);
    float getPositionNoise() const { return positionNoise; }
    void setPositionNoise(float value);
    float getSpacement() const { return spacement; }
    void setSpacement(float value);
    float getAlpha() const { return alpha; }
    void setAlpha(const float& value);
    float getMinAlphaInc() const { return minAlphaInc; }
    void setMinAlphaInc(float value);
    float getMaxAlphaInc() const { return maxAlphaInc; }
    void setMaxAlphaInc(float value);
    float getCurrentAlphaInc() const { return currentAlphaInc; }
    void setCurrentAlphaInc(float value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void paintPicture(QPainter& painter);

    CSlider* slider = nullptr;
    // Kept apart from the tool tip, which shows unusableText while the property is unusable.
    QString hint;
    bool usable = true;
    QString unusableText;
    QPen highlightPen;
    QColor chessColor;
    QColor explanationColor;
    // Drawn in resizeEvent at the widget's size; null before the first resize.
    QImage chessImage;
    ExplainType type = ExplainSize;
    // The divisor for the sizes drawn; at zero no square is drawn.
    float maxSize = 50;
    float minSizeInc = 0;
    float maxSizeInc = 0;
    float currentSize = 10;
    float currentSizeInc = 1;
    // In degrees, as QPainter::rotate takes it.
    float rotation = 0;
    // Bars turn by whole degrees from 0 to just under twice this value; below 1 they stay upright.
    float rotationNoise = 0;
    float positionNoise = 0;
    float spacement = 0;
    // In percent, like the three alpha values below; clamped to 0 to 100 when painted, not when
    // set.
    float alpha = 100;
    float minAlphaInc = 10;
    float maxAlphaInc = 100;
    float currentAlphaInc = 5;
};
