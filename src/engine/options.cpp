// The running job's copy of the comparison options.
#include "engine/options.h"

JobOptions jobOptions;
