#include "procesos.h"

void principal() {}
