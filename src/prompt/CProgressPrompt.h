#pragma once

class QString;

// The progress of one long task, shown to the user with a Cancel button
// (CPromptService::showProgress). The task reports how far it is; the
// answer tells whether to go on.
class CProgressPrompt {
public:
    virtual ~CProgressPrompt() = default;

    // The task has done `value` of its maximum; false once the user has
    // cancelled (and from then on).
    virtual bool advance(int value) = 0;
    // The line that says what the task is doing now.
    virtual void setText(const QString& text) = 0;
};
