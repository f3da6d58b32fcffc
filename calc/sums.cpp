#include "calc/sums.h"
