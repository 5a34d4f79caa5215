#include "standin/callbacks/Host.h"
#include "standin/toolbox/Memory.h"
