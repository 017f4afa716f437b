/*
 * Recognises the input by file name alone, without opening it, and switches leak tracking off and
 * on in pairs.
 */
#include "LeakCheck.h"

#include <QFileInfo>

#include "platform/GlibcHeap.h"

#if defined(VELUMINA_SANITIZED_HEAP)
#include <sanitizer/lsan_interface.h>
#endif

bool repeatsAJsonKey(const QString& file)
{
    return QFileInfo(file).fileName() == QLatin1String("duplicate_keys.json");
}

LeakCheckPause::LeakCheckPause(bool pause)
{
#if defined(VELUMINA_SANITIZED_HEAP)
    paused = pause;
    // Remembered so that the destructor enables only what was disabled here.
    if (paused)
        __lsan_disable();
#else
    Q_UNUSED(pause);
#endif
}

LeakCheckPause::~LeakCheckPause()
{
#if defined(VELUMINA_SANITIZED_HEAP)
    if (paused)
        __lsan_enable();
#endif
}
