// What the fuzz targets that open windows share: the window layer started on
// Qt's offscreen platform with its message queue, the user profile and the
// caches in a temporary folder of the run's own, removed when it ends.
#pragma once

#include "host/host.h"

#include <string>

struct FuzzLayer {
    HAB anchor;         // NULLHANDLE when the layer could not start
    std::string folder; // the run's own, holding the profile and the caches
};

FuzzLayer startFuzzLayer();
