/*
 * Provides what the canvas tests use to drive input and to watch where it ends up. The recording
 * tool appends each overridden pointer, key and cancel call to one list in order of arrival, which
 * tests compare whole, by name or by count. The list grows until a test clears it. The two free
 * functions produce the input: one sets the application-wide modifiers, the other delivers a mouse
 * event to a widget.
 */
#pragma once

#include <QApplication>
#include <QMouseEvent>
#include <QString>
#include <QTest>
#include <QWidget>
#include <vector>

#include "renderers/C2DMeshRender.h"

// A tool that writes down every pointer and key call the canvas makes on
// it, so that a test sees exactly what reached the tool.
class RecordingTool : public C2DMeshRender
{
public:
    struct Call
    {
        QString name;
        int x;
        int y;
        int code;
        bool operator==(const Call& o) const { return name == o.name && x == o.x && y == o.y && code == o.code; }
    };

    explicit RecordingTool(CRenderArea* area)
        : C2DMeshRender(area)
    {
        kind = 4242;
    }

    void mouseDown(int x, int y, int b) override { calls.push_back({"down", x, y, b}); }
    void mouseMove(int x, int y, int b) override
    {
        // Stored besides the record because a move repeated for a modifier key takes its position
        // from here.
        lastMouseMovePos = QPoint(x, y);
        calls.push_back({"move", x, y, b});
    }
    void mouseUp(int x, int y, int b) override { calls.push_back({"up", x, y, b}); }
    void mouseDoubleDown(int x, int y, int b) override { calls.push_back({"double", x, y, b}); }
    void afterSelectorMouseDown(int x, int y, int b) override { calls.push_back({"afterDown", x, y, b}); }
    void afterSelectorMouseMove(int x, int y, int b) override { calls.push_back({"afterMove", x, y, b}); }
    void afterSelectorMouseUp(int x, int y, int b) override { calls.push_back({"afterUp", x, y, b}); }
    // The key code goes into x, and y and code stay 0, so a search for a key must compare x.
    void keyDown(int key) override { calls.push_back({"keyDown", key, 0, 0}); }
    void keyUp(int key) override { calls.push_back({"keyUp", key, 0, 0}); }
    void cancel() override
    {
        calls.push_back({"cancel", 0, 0, 0});
        stage = 0;
    }

    std::vector<QString> names() const
    {
        std::vector<QString> out;
        for (const Call& c : calls)
            out.push_back(c.name);
        return out;
    }
    int count(const QString& name) const
    {
        int n = 0;
        for (const Call& c : calls)
            n += c.name == name ? 1 : 0;
        return n;
    }

    std::vector<Call> calls;
};

// The application's keyboard modifiers as the toolkit reports them: a
// synthesized key click on a scratch widget records them.
inline void setApplicationModifiers(Qt::KeyboardModifiers modifiers)
{
    // The modifiers outlast this call, so a test that sets some must set none again afterwards.
    QWidget scratch;
    QTest::keyClick(&scratch, Qt::Key_F35, modifiers);
}

inline void sendMouse(QWidget* w, QEvent::Type type, QPointF pos, Qt::MouseButton button, Qt::MouseButtons buttons,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // The event is delivered before the function returns, so it can live on the stack.
    QMouseEvent event(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, modifiers);
    QApplication::sendEvent(w, &event);
}
