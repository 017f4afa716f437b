#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QImage>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <initializer_list>
#include <vector>

#include "canvas/CanvasFixture.h"
#include "export/CDrawnExporterDialog.h"
#include "model/CPen.h"
#include "renderers/CCubicMeshRender.h"

// A shown canvas in a given rendering profile whose framebuffers are a small
// render-back size, so that pages of a few hundred pixels already export in
// several tiles. Message boxes are recorded instead of shown.
class ExportFixture : public CanvasFixture
{
protected:
    struct Message
    {
        int icon;
        QString title;
        QString text;
    };

    // Each test starts its canvas with startCanvas.
    void SetUp() override {}

    void startCanvas(bool highProfile, QSize renderBack, QSize page)
    {
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.setValue("useHighProfileRendering", highProfile);
        file.sync();
        CanvasFixture::SetUp();
        ASSERT_EQ(CVeluminaSettings::isHighProfile(), highProfile);
        // Objects are drawn live on screen, without the frozen layer's page.
        settings->setUseAutoFreezeRendering(false);
        // Exports draw through framebuffers of this size.
        area->exportBackSize = renderBack;
        showCanvas(area, QSize(320, 240));
        if (IsSkipped() || HasFatalFailure())
            return;
        drawn()->width = page.width();
        drawn()->height = page.height();
        prompts.message = [this](int icon, const QString& title, const QString& text, int) {
            messages.push_back({icon, title, text});
            return 0;
        };
        started = true;
    }

    void TearDown() override
    {
        if (area)
            CanvasFixture::TearDown();
        QSettings file(CVeluminaSettings::GetApplicationSettingsFileName(), QSettings::IniFormat);
        file.remove("useHighProfileRendering");
    }

    // A pen object of the canvas's pen renderer through the document points:
    // an outline of the given width, filled when `fill` is valid.
    C2DMesh* addShape(std::initializer_list<QPointF> points, float width, QColor outline, QColor fill = QColor())
    {
        C2DMesh* object = area->cubicMeshRender->createMesh();
        CPen pen;
        pen.texture = nullptr;
        pen.width = width;
        pen.color = outline;
        for (const QPointF& p : points) {
            C2DVertex* v = object->addPoint(float(p.x()), float(p.y()), &pen, -1);
            v->color = outline;
        }
        object->isClosed = fill.isValid();
        object->isOpaque = fill.isValid();
        if (fill.isValid())
            object->setFillColor(fill);
        frame()->add(object);
        return object;
    }

    C2DMesh* addSquare(float x, float y, float size, QColor fill)
    {
        return addShape({{x, y}, {x + size, y}, {x + size, y + size}, {x, y + size}}, 0, fill, fill);
    }

    // A still-image dialog of the window with these choices.
    CDrawnExporterDialog* makeDialog(const QString& path, QColor colour, bool onlySelection, bool supersampling,
                                     bool softenAlpha = false)
    {
        auto* dialog = new CDrawnExporterDialog(window.get(), path, colour, onlySelection);
        dialog->getSSAACheckBox()->setChecked(supersampling);
        dialog->getAlphaAACheckBox()->setChecked(softenAlpha);
        return dialog;
    }

    // Exports through the dialog's Export button and reads the file back
    // (null when none was written).
    QImage exportImage(const QString& name, QColor colour, bool onlySelection, bool supersampling)
    {
        const QString path = dir.filePath(name);
        CDrawnExporterDialog* dialog = makeDialog(path, colour, onlySelection, supersampling);
        dialog->onExportButtonClicked();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return QImage(path.toLower().endsWith(".png") ? path : path + ".png");
    }

    QTemporaryDir dir;
    std::vector<Message> messages;
    bool started = false;
};
