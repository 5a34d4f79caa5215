#include "standin/document/kinds/Kind.h"
#include "standin/toolbox/Memory.h"
#include "standin/callbacks/Host.h"
