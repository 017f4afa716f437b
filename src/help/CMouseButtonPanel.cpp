/*
 * Creates its form on construction, deletes it on destruction, and ignores elements passed to
 * load().
 */
#include "help/CMouseButtonPanel.h"

#include "ui_CMouseButtonPanel.h"

CMouseButtonPanel::CMouseButtonPanel(QWidget* parent)
    : QWidget(parent), form(new Ui_CMouseButtonPanel)
{
    form->setupUi(this);
}

CMouseButtonPanel::~CMouseButtonPanel()
{
    delete form;
}

void CMouseButtonPanel::load(CMouseButtonSliderElement*)
{
}
