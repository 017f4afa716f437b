#pragma once

#include <QLabel>
#include <QString>

// A clickable label standing for a document path (or a link).
class CLastProjectLabel : public QLabel
{
    Q_OBJECT

public:
    explicit CLastProjectLabel(QWidget* parent = nullptr);

    QString getFilename() const { return filename; }
    void setFilename(QString const& value) { filename = value; }

signals:
    void clicked(QString text);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    QString filename;
};
