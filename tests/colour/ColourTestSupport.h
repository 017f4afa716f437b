#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "colour/CColorPaletteUIManager.h"
#include "colour/CColorPaletteWidget.h"
#include "document/CVeluminaSettings.h"
#include "panels/CRendererSettingsPanel.h"

// Runs fn on the next modal dialog that opens (polled every 20 ms); the
// helper gives up after two minutes without one. A loaded machine can take
// seconds to show its first file dialog, hence the long wait. Whatever the
// handler does, no dialog stays open to hang the test: one that opens while
// the handler runs (a warning from inside accept(), say) is rejected, and
// so is the modal itself if the handler left it open.
inline void onNextModal(std::function<void(QWidget*)> fn)
{
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, [timer, fn, tries] {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal) {
            timer->stop();
            timer->deleteLater();
            QPointer<QWidget> guard(modal);
            QTimer sweeper;
            QObject::connect(&sweeper, &QTimer::timeout, [&guard] {
                QWidget* nested = QApplication::activeModalWidget();
                if (nested && nested != guard.data())
                    if (auto* dialog = qobject_cast<QDialog*>(nested)) {
                        ADD_FAILURE() << "an unexpected dialog opened: "
                                      << dialog->windowTitle().toStdString();
                        dialog->reject();
                    }
            });
            sweeper.start(50);
            fn(modal);
            sweeper.stop();
            if (guard && guard->isVisible())
                if (auto* dialog = qobject_cast<QDialog*>(guard.data()))
                    dialog->reject();
        } else if (++*tries > 6000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start(20);
}

// Panels' view of the palette store: grids of 15 x 4 and their combo boxes,
// with a manager on the per-user palette file. No file at the start.
class PaletteStoreFixture
{
public:
    explicit PaletteStoreFixture(int panels = 2, const QString& oldPath = QString())
    {
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
        manager = std::make_unique<CColorPaletteUIManager>(oldPath);
        // The grids write the palette file through the shared manager.
        savedManager = CRendererSettingsPanel::PaletteManager;
        CRendererSettingsPanel::PaletteManager = manager.get();
        for (int i = 0; i < panels; ++i)
            addPanel();
    }

    ~PaletteStoreFixture()
    {
        CRendererSettingsPanel::PaletteManager = savedManager;
        manager.reset();
        grids.clear();
        boxes.clear();
        QFile::remove(CVeluminaSettings::GetApplicationColorPaletteFileName());
    }

    void addPanel()
    {
        auto grid = std::make_unique<CColorPaletteWidget>();
        grid->setRowCount(4);
        grid->setColumnCount(15);
        grid->resize(310, 100);
        auto box = std::make_unique<QComboBox>();
        manager->addComboBox(box.get());
        manager->addPaletteWidget(grid.get());
        grids.push_back(std::move(grid));
        boxes.push_back(std::move(box));
    }

    QByteArray fileText() const
    {
        QFile file(CVeluminaSettings::GetApplicationColorPaletteFileName());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static void writeFile(const QByteArray& text)
    {
        QFile file(CVeluminaSettings::GetApplicationColorPaletteFileName());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

    QStringList comboItems(int panel = 0) const
    {
        QStringList items;
        for (int i = 0; i < boxes[size_t(panel)]->count(); ++i)
            items << boxes[size_t(panel)]->itemText(i);
        return items;
    }

    CColorPaletteWidget* grid(int panel = 0) const { return grids[size_t(panel)].get(); }
    QComboBox* box(int panel = 0) const { return boxes[size_t(panel)].get(); }

    std::unique_ptr<CColorPaletteUIManager> manager;
    CColorPaletteUIManager* savedManager = nullptr;
    std::vector<std::unique_ptr<CColorPaletteWidget>> grids;
    std::vector<std::unique_ptr<QComboBox>> boxes;
};

// A fresh settings object as the program's own for one test; the settings
// file it may write is removed afterwards.
class FreshSettings : public ::testing::Test
{
protected:
    void SetUp() override
    {
        saved = CVeluminaSettings::Instance;
        settings = std::make_unique<CVeluminaSettings>();
        CVeluminaSettings::Instance = settings.get();
    }

    void TearDown() override
    {
        QFile::remove(CVeluminaSettings::GetApplicationSettingsFileName());
        CVeluminaSettings::Instance = saved;
    }

    std::unique_ptr<CVeluminaSettings> settings;
    CVeluminaSettings* saved = nullptr;
};
