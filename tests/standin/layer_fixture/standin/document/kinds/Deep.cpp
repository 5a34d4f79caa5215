#include "../../callbacks/Host.h"
#  include "standin/runner/Svg.h"
#include "../Document.h"
