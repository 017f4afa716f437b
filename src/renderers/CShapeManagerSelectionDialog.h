#pragma once

#include <QDialog>
#include <QPixmap>
#include <QString>
#include <QVector>

class QToolButton;
class QVBoxLayout;

// The live-shape popup shown beside the canvas while a point-click stroke is
// drawn: one button per live shape of the tool. It never takes the keyboard
// focus, so drawing and the Alt+number shortcuts keep working.
class CShapeManagerSelectionDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CShapeManagerSelectionDialog(QWidget* parent);

    void addShapeManager(QString label, QPixmap pixmap, QString toolTip);
    // Shows the popup at the top right corner of the canvas.
    void showNow();

    const QVector<QToolButton*>& getButtons() const { return buttons; }

signals:
    void shapeManagerSelected(int index);

private slots:
    void handleButtonClicked();

private:
    QVBoxLayout* layout = nullptr;
    QVector<QToolButton*> buttons;
};
