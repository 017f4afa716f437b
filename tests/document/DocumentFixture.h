#pragma once

#include "support/DocumentInvariants.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QString>
#include <QVector>
#include <QTemporaryDir>
#include <memory>

#include "selection/CGroupTreeListItem.h"

class C2DMesh;
class CDrawn;
class CRenderArea;
class CRenderWindow;

// A main window with its canvas and the canvas's document, as the program
// has them once started, in a private temporary folder.
class DocumentFixture : public ::testing::Test
{
public:
    DocumentFixture();
    ~DocumentFixture() override;

protected:
    void SetUp() override;
    void TearDown() override;

    // A closed pen object (kind 100) with one vertex per point, each with its
    // own pen; appended to the document's frame.
    C2DMesh* addPenObject(std::initializer_list<QPointF> points);
    // A brush stroke (kind 101) painting on `surface`.
    C2DMesh* addBrushOn(C2DMesh* surface, QPointF at);
    // Gives vertex `index` of `object` editable control points (a handle
    // object appended to the frame).
    C2DMesh* addHandle(C2DMesh* object, int index);

    // Shows a stored groups tree in the groups panel (and keeps it with the
    // document).
    void setGroupsTree(const QVector<CGroupTreeListItem>& tree);
    // A document with every kind of content the format stores.
    void buildRichDocument();

    QString path(const QString& name) const { return dir.path() + "/" + name; }
    QByteArray saveTo(const QString& file);
    static QByteArray readAll(const QString& file);

    QTemporaryDir dir;
    std::unique_ptr<CRenderWindow> window;
    CRenderArea* area = nullptr;
    CDrawn* drawn = nullptr;
};

