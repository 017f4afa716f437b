#pragma once

#include <QColor>
#include <QHash>
#include <QSharedData>
#include <QString>

#include "model/CRecordPool.h"

// The settings of an object that most objects leave at their defaults or
// hold in common with many others: name, colours, noise scaling, growing
// end and free properties. Objects hold them copy-on-write, so that the
// handle objects one renderer makes share a single block.
class C2DMeshAttributes : public QSharedData, public CPooledRecord<C2DMeshAttributes>
{
public:
    QString name;
    QColor fillColor;
    QColor foregroundColor;
    int positionNoiseWidthScaling = 1;
    int orientation = 0;
    QHash<QString, int> properties;

    // Bit for bit (QColor's own comparison is loose for HSL colours), so
    // that equal blocks can stand in for each other everywhere.
    bool operator==(const C2DMeshAttributes& other) const;

    static bool sameColor(const QColor& a, const QColor& b);
};
