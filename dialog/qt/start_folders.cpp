/*
 * Picks the folders where the picture and sound choosers open, falling back to the home folder
 * when a folder is empty or does not exist.
 */
#include "dialog/start_folders.h"

#include <QDir>
#include <QStandardPaths>

namespace {

std::string existingOrHome(const QString& folder)
{
    if (!folder.isEmpty() && QDir(folder).exists())
        return folder.toStdString();
    return QDir::homePath().toStdString();
}

} // namespace

std::string PictureStartFolder()
{
    return existingOrHome(QStandardPaths::writableLocation(QStandardPaths::PicturesLocation));
}

std::string SoundStartFolder() { return existingOrHome(QStringLiteral("/usr/share/sounds")); }
