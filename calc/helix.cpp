#include "calc/helix.h"
