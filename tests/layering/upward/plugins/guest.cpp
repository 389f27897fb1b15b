// A guest that reaches into the viewer: the floor check must refuse it.
#include "app/viewer/open_command.h"
