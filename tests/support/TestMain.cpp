// One QApplication for every test of an executable. Settings and standard
// folders are redirected to a private temporary place so tests never touch
// the user's real configuration.
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "images/VeluminaResources.h"
#include "platform/GlibcHeap.h"

#if defined(VELUMINA_SANITIZED_HEAP) && defined(__linux__)
#include <dlfcn.h>
#include <link.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// The software OpenGL driver keeps blocks it allocates for mipmap
// generation in its own globals and is unloaded when the display connection
// closes, before the leak checker runs at exit. Its globals then vanish and
// the blocks look lost, from a module the checker can no longer name. Kept
// loaded, its globals stay in view and the blocks are found held.
void keepOpenGlDriversLoaded()
{
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* found) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/dri/"))
                static_cast<std::vector<std::string>*>(found)->push_back(info->dlpi_name);
            return 0;
        },
        &drivers);
    for (const std::string& driver : drivers)
        dlopen(driver.c_str(), RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

} // namespace
#endif

int main(int argc, char** argv)
{
    QTemporaryDir home;
    if (home.isValid()) {
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CACHE_HOME", (home.path() + "/cache").toLocal8Bit());
    }
    QStandardPaths::setTestModeEnabled(true);

    QApplication app(argc, argv);
    QApplication::setApplicationName("Velumina");
    QApplication::setOrganizationName("Velumina");
    initVeluminaResources();

    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
#if defined(VELUMINA_SANITIZED_HEAP) && defined(__linux__)
    keepOpenGlDriversLoaded();
#endif
    return result;
}
