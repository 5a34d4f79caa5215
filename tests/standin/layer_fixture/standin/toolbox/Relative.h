#pragma once
#include "Near.h"
#include "../runner/Session.h"
