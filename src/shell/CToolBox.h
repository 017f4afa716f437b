#pragma once

#include <QWidget>

class QVBoxLayout;
class ToolItem;

// A vertical stack of collapsible titled sections. The stack always ends
// with one stretch so the sections stay packed at the top.
class CToolBox : public QWidget
{
    Q_OBJECT

public:
    explicit CToolBox(QWidget* parent = nullptr);
    ~CToolBox() override;

    // Appends a section; the tool box becomes its parent.
    ToolItem* addItem(ToolItem* item);

    // The height the sections take (the layout's current geometry).
    int getTotalItemsHeight();

    bool getUseDecoration() const { return useDecoration; }
    void setUseDecoration(bool value) { useDecoration = value; }
    bool getUseTabStyle() const { return useTabStyle; }
    void setUseTabStyle(bool tabStyle);

private:
    QVBoxLayout* boxLayout = nullptr;
    bool useDecoration = false;
    bool useTabStyle = true;
};
