#pragma once

#include <QString>
#include <QWidget>

// One tile of the new-project dialog's preset table: a page of the preset's
// proportions with a shadow and the preset's name centred under it. A
// double-click chooses the preset; a single press is left to the table.
class CResolutionWidgetItem : public QWidget
{
    Q_OBJECT

public:
    CResolutionWidgetItem(int width, int height, QString name, QWidget* parent = nullptr);

    int getResolutionWidth() const { return resolutionWidth; }
    int getResolutionHeight() const { return resolutionHeight; }
    const QString& getResolutionName() const { return resolutionName; }

signals:
    void onSelected(int resolutionWidth, int resolutionHeight);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    int resolutionWidth = 0;
    int resolutionHeight = 0;
    QString resolutionName;
};
