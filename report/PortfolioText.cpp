#include "report/PortfolioText.h"
