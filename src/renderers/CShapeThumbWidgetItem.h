#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

// One cell of the shape library: a card with the shape's thumbnail (the
// PNG of the same base name as the shape document) and its title.
class CShapeThumbWidgetItem : public QWidget
{
    Q_OBJECT

public:
    CShapeThumbWidgetItem(QString title, QString path, QWidget* parent = nullptr);
    ~CShapeThumbWidgetItem() override = default;

    QString getPath() const { return path; }
    QString getTitle() const { return title; }
    QString getThumbnailPath() const { return thumbnailPath; }
    // Null when the thumbnail file did not load.
    const QImage& getThumbnail() const { return thumbnail; }

    // The size a thumbnail of the given size is shown at: 100 wide when it
    // is wider than high, else 90 high.
    static QSize ThumbnailSizeFor(QSize original);

signals:
    void onSelected(QString text, QString path);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString title;
    QString path;
    QString thumbnailPath;
    QImage thumbnail;
};
