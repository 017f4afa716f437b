#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QAbstractButton>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>
#include <functional>
#include <memory>
#include <QTest>

#include "canvas/CanvasFixture.h"
#include "colour/CColorPaletteUIManager.h"
#include "colour/ColourTestSupport.h"
#include "panels/CRendererSettingsPanel.h"

// Runs fn on the next modal widget of type T to open (polled every 20 ms,
// given up after two minutes, long enough for a loaded machine). Chained
// handlers answer one dialog after another.
template <typename T>
void onModal(std::function<void(T*)> fn)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, tries] {
        T* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        if (modal && modal->isVisible()) {
            timer->stop();
            timer->deleteLater();
            fn(modal);
        } else if (++*tries > 6000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// While it lives, answers every message box that opens: records its title
// and text and clicks the first of `buttons` the box has.
class MessageAnswerer
{
public:
    explicit MessageAnswerer(QList<QMessageBox::StandardButton> buttons = {QMessageBox::Ok, QMessageBox::Yes})
    {
        QObject::connect(&timer, &QTimer::timeout, [this, buttons] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            seen << box->windowTitle() + ": " + box->text();
            for (QMessageBox::StandardButton button : buttons) {
                if (QAbstractButton* b = box->button(button)) {
                    b->click();
                    return;
                }
            }
            box->reject();
        });
        timer.start(20);
    }

    QStringList seen;

private:
    QTimer timer;
};

// Picks a file in the next file dialog (or cancels it with an empty path).
// The choice is repeated until the dialog has closed; a dialog that still
// refuses after two minutes is cancelled rather than left open.
inline void chooseFile(const QString& path, std::function<void()> then = nullptr)
{
    onModal<QFileDialog>([=](QFileDialog* dialog) {
        if (then)
            then();
        if (path.isEmpty()) {
            dialog->reject();
            return;
        }
        QPointer<QFileDialog> open(dialog);
        auto* retry = new QTimer;
        auto tries = std::make_shared<int>(0);
        QObject::connect(retry, &QTimer::timeout, [open, retry, tries, path] {
            if (!open || !open->isVisible()) {
                retry->stop();
                retry->deleteLater();
                return;
            }
            if (++*tries > 6000) {
                open->reject();
                return;
            }
            // selectFile() leaves the name field alone while it has the focus.
            open->selectFile(path);
            if (auto* name = open->findChild<QLineEdit*>("fileNameEdit"))
                name->setText(path);
            QMetaObject::invokeMethod(open, "accept");
        });
        retry->start(20);
    });
}

// The main window's canvas with its tools and a document; each tool's panel
// is made on request, sized as in the window's property area and shown. The
// palette file of the run is removed before and after.
class PanelFixture : public CanvasFixture
{
protected:
    void SetUp() override
    {
        CanvasFixture::SetUp();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    void TearDown() override
    {
        for (C2DMeshRender* tool : area->workMeshRenders)
            if (tool && tool->settingsPanel)
                tool->settingsPanel->hide();
        CanvasFixture::TearDown();
        delete CRendererSettingsPanel::PaletteManager;
        CRendererSettingsPanel::PaletteManager = nullptr;
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    // The tool's panel, shown at the property area's size.
    template <typename Panel = CRendererSettingsPanel>
    Panel* panelOf(C2DMeshRender* tool)
    {
        auto* panel = dynamic_cast<Panel*>(tool->getSettingsPanel());
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return nullptr;
        panel->resize(PanelWidth, PanelHeight);
        panel->show();
        QApplication::processEvents();
        return panel;
    }

    // Shows the canvas (it starts OpenGL), beside where panels are shown.
    void showCanvas()
    {
        area->move(700, 0);
        ::showCanvas(area, QSize(300, 200), CanvasNeeds::Window);
    }

    static constexpr int PanelWidth = 345;
    static constexpr int PanelHeight = 900;
};
