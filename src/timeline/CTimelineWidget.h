#pragma once

#include <QWidget>
#include <utility>

class C2DVertex;

// The frame ruler of the timeline panel and its frame selection.
class CTimelineWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CTimelineWidget(QWidget* parent = nullptr);
    ~CTimelineWidget() override = default;

    // The selected range as dragged (start, end); both -1 when none.
    std::pair<long long, long long> getSelection() const { return frameSelection; }
    void setSelection(long long start, long long end);
    void resetSelection();
    // The selection in ascending order, or the document's frame range when
    // nothing is selected.
    std::pair<long long, long long> getFixedSelection() const;
    // The frames (first, last) an edit of one vertex covers: all of its
    // keyframes without a selection, otherwise the ordered selection with the
    // end limited to its keyframes ((-1, -1) when it starts beyond them).
    std::pair<long long, long long> getSelectionForVertex(C2DVertex* v) const;

signals:
    void onSeekToFrame(double frame);

private:
    std::pair<long long, long long> frameSelection{-1, -1};
};
