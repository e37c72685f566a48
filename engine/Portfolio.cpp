#include "engine/Portfolio.h"
