#pragma once

#include <deque>
#include <string>

namespace duraro {

// A first-in first-out queue of text messages that the AVI writer and reader
// leave for whoever wants to read them.
class LoggingObject
{
public:
    virtual ~LoggingObject() = default;

    void log(const std::string& text) { messages.push_back(text); }
    // Moves the oldest message into `text`; false when there is none.
    bool getNextMessage(std::string& text)
    {
        if (messages.empty())
            return false;
        text = messages.front();
        messages.pop_front();
        return true;
    }
    void clear_log() { messages.clear(); }

private:
    std::deque<std::string> messages;
};

} // namespace duraro
