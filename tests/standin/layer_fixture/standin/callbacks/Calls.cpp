#include "standin/document/Document.h"
#include "standin/runner/Session.h"
