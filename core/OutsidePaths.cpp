/*
 * Checks with stat that an outside path is absolute and names an existing file or folder of an
 * accepted kind.
 */
#include "core/OutsidePaths.h"

#include <sys/stat.h>

namespace
{
    bool statAbsolutePath (const std::string& path, struct stat& info)
    {
        // stat follows symbolic links, so a link counts as its target.
        return ! path.empty() && path[0] == '/' && ::stat (path.c_str(), &info) == 0;
    }
}

bool isOutsideRegularFile (const std::string& path)
{
    struct stat info {};
    return statAbsolutePath (path, info) && S_ISREG (info.st_mode);
}

bool isOutsideFileOrFolder (const std::string& path)
{
    struct stat info {};
    return statAbsolutePath (path, info) && (S_ISREG (info.st_mode) || S_ISDIR (info.st_mode));
}
