#include "shell/CPreferencesDialog.h"

#include <QLayout>
#include <QListWidget>
#include <QStackedWidget>

#include "audio/CAudioSettingsPanel.h"
#include "shell/CGPUSettingsPanel.h"
#include "shell/CGeneralSettingsPanel.h"
#include "shell/CTabletPenSettingsPanel.h"
#include "ui_CPreferencesDialog.h"

namespace {

// The page list is as high as its four pages need, so none is cut off or
// has to be scrolled to.
void fitPageList(QListWidget* list)
{
    // The pages stand one under the other, each with the list's spacing
    // around it.
    list->ensurePolished();
    list->doItemsLayout();
    int height = list->spacing();
    for (int row = 0; row < list->count(); ++row)
        height += list->visualItemRect(list->item(row)).height() + list->spacing();
    list->setMinimumHeight(height + 2 * list->frameWidth());
}

} // namespace

CPreferencesDialog::CPreferencesDialog(QWidget* parent)
    : QDialog(parent)
    , ui(new Ui::CPreferencesDialog)
{
    ui->setupUi(this);

    ui->contentsWidget->setViewMode(QListView::IconMode);
    ui->contentsWidget->setIconSize(QSize(96, 84));
    ui->contentsWidget->setMovement(QListView::Static);
    ui->contentsWidget->setMaximumWidth(128);
    ui->contentsWidget->setSpacing(12);

    // Each page reads the settings as they are now.
    generalPage = new CGeneralSettingsPanel(nullptr);
    gpuPage = new CGPUSettingsPanel(nullptr);
    audioPage = new CAudioSettingsPanel(nullptr);
    tabletPenPage = new CTabletPenSettingsPanel(nullptr);
    ui->pagesWidget->addWidget(generalPage);
    ui->pagesWidget->addWidget(gpuPage);
    ui->pagesWidget->addWidget(audioPage);
    ui->pagesWidget->addWidget(tabletPenPage);

    createIcons();
    ui->contentsWidget->setCurrentRow(0);
    setWindowTitle(tr("Preferences"));
    fitPages();
}

void CPreferencesDialog::fitPages()
{
    fitPageList(ui->contentsWidget);
    // The form's own minimum size would keep the layout from growing the
    // dialog, and the list would be squeezed below the height it needs.
    layout()->activate();
    setMinimumSize(minimumSize().expandedTo(layout()->minimumSize()));
    resize(size().expandedTo(minimumSize()));
}

void CPreferencesDialog::showEvent(QShowEvent* event)
{
    // Fonts and the program's style sheet are final only now.
    fitPages();
    QDialog::showEvent(event);
}

CPreferencesDialog::~CPreferencesDialog()
{
    delete ui;
}

QListWidget* CPreferencesDialog::getContentsWidget() const
{
    return ui->contentsWidget;
}

QStackedWidget* CPreferencesDialog::getPagesWidget() const
{
    return ui->pagesWidget;
}

void CPreferencesDialog::createIcons()
{
    const struct
    {
        const char* text;
        const char* icon;
    } pages[] = {{QT_TR_NOOP("General"), ":images/generalPreferences.png"},
                 {QT_TR_NOOP("GPU"), ":images/gpuPreferences.png"},
                 {QT_TR_NOOP("Audio"), ":images/audioPreferences.png"},
                 {QT_TR_NOOP("Table/Pen"), ":images/tabletPen.png"}};
    for (const auto& page : pages) {
        auto* item = new QListWidgetItem(ui->contentsWidget);
        item->setIcon(QIcon(page.icon));
        item->setText(tr(page.text));
        item->setTextAlignment(Qt::AlignHCenter);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    }
    connect(ui->contentsWidget, &QListWidget::currentItemChanged, this, &CPreferencesDialog::changePage);
}

void CPreferencesDialog::changePage(QListWidgetItem* current, QListWidgetItem* previous)
{
    if (!current)
        current = previous;
    if (current)
        ui->pagesWidget->setCurrentIndex(ui->contentsWidget->row(current));
}

// The Table/Pen and Audio pages change the settings in memory; the General
// page then saves a copy holding their values too; the GPU page, which may
// ask for a restart, comes last.
void CPreferencesDialog::on_CPreferencesDialog_accepted()
{
    tabletPenPage->apply();
    audioPage->apply();
    generalPage->apply();
    gpuPage->apply();
}
