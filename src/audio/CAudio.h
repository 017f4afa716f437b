#pragma once

#include <QString>

// Replaces or removes the document's audio sample and hooks it to the
// timeline's audio row.
class CAudio
{
public:
    // Decodes the file as the document's audio; a file that cannot be
    // decoded changes nothing and the result is false.
    static bool LoadNewAudioFile(QString path);
    static bool Unload();
};
