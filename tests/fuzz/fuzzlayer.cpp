// The fuzz targets' start of the window layer (see fuzzlayer.h).
#include "fuzzlayer.h"

#include "support/tempfolder.h"

#include <cstdlib>

FuzzLayer startFuzzLayer()
{
    static const TempFolder folder("duv-fuzz");
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("XDG_CONFIG_HOME", folder.path().c_str(), 1);
    setenv("XDG_CACHE_HOME", folder.path().c_str(), 1);
    HAB anchor = WinInitialize(0);
    if (anchor != NULLHANDLE && WinCreateMsgQueue(anchor, 0) == NULLHANDLE)
        anchor = NULLHANDLE;
    return {anchor, folder.path()};
}
