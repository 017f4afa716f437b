#pragma once

#include <QImage>
#include <QWidget>

class C2DMeshRender;
class CDrawn;
class CRenderArea;
class CRendererSettingsPanel;
class CTexture;
class QAction;
class QMenu;
class QScrollBar;

// The strip of the document's brush textures in a tool panel: a click picks
// the tool's texture, a double click views it, and a context menu views,
// replaces, deletes or adds one. The textures belong to the document; the
// panel's tool, its canvas and the document are looked up on every use.
class CBrushTextureSelector : public QWidget
{
    Q_OBJECT

public:
    static constexpr int CellWidth = 32;
    static constexpr int CellHeight = 32;

    CBrushTextureSelector(QWidget* parent, CRendererSettingsPanel* panel);

    // Selects the texture when the document has it (and makes it the tool's
    // current texture); no selection otherwise. Repaints.
    void selectTexture(CTexture* texture);
    int getSelectedIndex() const { return selectedIndex; }
    // The list position of the first texture shown; sets the scroll bar's
    // maximum.
    int getItemIndexWhereShouldStartShow();
    void viewSelectedTexture();

    QMenu* getItemMenu() const { return itemMenu; }
    QMenu* getEmptyAreaMenu() const { return emptyAreaMenu; }
    QScrollBar* getScrollBar() const { return scrollBar; }
    // The texture cell under a widget point, -1 when none.
    int indexAt(const QPoint& point);
    QRect cellRect(int index);

signals:
    void onAddTextureMenuTriggered(bool checked);

public slots:
    void onViewActionTriggered();
    void onReplaceActionTriggered();
    void onDeleteActionTriggered();
    void onAddTextureActionTriggered();
    void scrollBarValueChanged(int value);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    C2DMeshRender* tool() const;
    CRenderArea* canvas() const;
    CDrawn* document() const;
    // The selected texture, null when the index is not a valid position.
    CTexture* selectedTexture() const;
    // Calls fn(index, top-left) for each texture shown, in list order, until
    // it answers false.
    template <typename Visit>
    void forEachCell(Visit fn);

    CRendererSettingsPanel* panel = nullptr;
    int selectedIndex = -1;
    QMenu* itemMenu = nullptr;
    QMenu* emptyAreaMenu = nullptr;
    QAction* addTextureAction = nullptr;
    QScrollBar* scrollBar = nullptr;
    QImage background;
};
