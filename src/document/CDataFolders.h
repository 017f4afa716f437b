#pragma once

#include <QString>
#include <QStringList>

// The data folders of pen presets, shapes and brush textures. What ships
// with the program lies beside the executable and is only read (an installed
// program cannot write there); what the user makes (saved pen presets,
// exported shapes, new textures) goes into folders of the same names under
// the user's data location. Both are listed together.
class CDataFolders
{
public:
    CDataFolders() = delete;

    // The shipped folder of that name (for instance "shapes" or "pen/100"),
    // beside the executable; never created or written.
    static QString Shipped(const QString& name);
    // The user's folder of that name under the user's data location, made
    // when missing.
    static QString User(const QString& name);

    // The files of both folders matching the name patterns (case ignored),
    // as full paths ordered by file name, case ignored. A user's file hides
    // a shipped file of the same name.
    static QStringList ListFiles(const QString& shippedFolder, const QString& userFolder,
                                 const QStringList& patterns);
    // True when the path lies in a shipped folder, which is never written.
    static bool IsShipped(const QString& path);

    // Points the shipped folders elsewhere (a test's temporary folder);
    // empty restores the executable's folder.
    static void SetShippedPath(const QString& folder);
};
