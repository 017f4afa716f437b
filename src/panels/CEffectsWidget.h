#pragma once

#include <QWidget>

// The post-production page: the document's post-effect settings. Reached
// through instance while it exists.
class CEffectsWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CEffectsWidget(QWidget* parent = nullptr);
    ~CEffectsWidget() override;

    static CEffectsWidget* instance;

    // Sets the open document's post effects to their defaults.
    void resetEffects();
    // Shows the document's post-effect values in the page's controls.
    void reloadEffectSettings();
};
